#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct zip;

namespace tarnek {

enum class MemberFailure {
    missing,     // the archive holds no member of that name
    over_limit,  // the members read would together decompress to more than the limit
    unreadable,  // libzip cannot read it (damaged, encrypted, an unknown method)
};

struct ZipMember {
    std::string bytes;                     // the member's contents, when read
    std::optional<MemberFailure> failure;  // why it was not read
    std::string reason;                    // libzip's reason, for an unreadable member
};

struct OpenedArchive;

// A zip archive read from bytes in memory, which must outlive it. Every
// member read counts against one limit of decompressed bytes, so that what
// the archive's members hold together never has to be decompressed in full.
class ZipArchive {
public:
    static OpenedArchive open(std::string_view bytes, std::size_t max_decompressed);

    // The member named `name`, or else the one whose name differs from it in
    // ASCII case only (the parts of a workbook are named without regard to case).
    ZipMember read(const std::string& name);
    bool has_member(const std::string& name) const { return locate(name).has_value(); }

    std::size_t max_decompressed() const { return max_decompressed_; }

private:
    struct Closer {
        void operator()(zip* archive) const;
    };
    ZipArchive(zip* archive, std::size_t max_decompressed) : archive_(archive), max_decompressed_(max_decompressed) {}
    std::optional<std::uint64_t> locate(const std::string& name) const;

    std::unique_ptr<zip, Closer> archive_;
    std::size_t max_decompressed_;
    std::size_t decompressed_ = 0;  // bytes decompressed so far, over every member read
};

struct OpenedArchive {
    std::optional<ZipArchive> archive;
    std::string reason;  // libzip's reason, when it cannot be opened
};

}  // namespace tarnek
