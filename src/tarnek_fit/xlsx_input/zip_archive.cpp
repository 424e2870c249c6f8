/*
 * Opens a zip archive held in memory through libzip and decompresses members by name into strings,
 * under one running budget. Opening wraps the bytes in a libzip source and gives the resulting
 * archive to the returned object, whose deleter discards it. A read resolves the name to an index,
 * checks the declared size and then decompresses in chunks, adding to the count that later reads
 * are measured against. A libzip failure comes back as a value with the library's text.
 */
#include "tarnek_fit/xlsx_input/zip_archive.hpp"

#include <array>
#include <utility>

#include <zip.h>

namespace tarnek {
namespace {

class ZipError {
public:
    ZipError() { zip_error_init(&error_); }
    ~ZipError() { zip_error_fini(&error_); }
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;

    zip_error_t* get() { return &error_; }
    std::string text() { return zip_error_strerror(&error_); }

private:
    zip_error_t error_;
};

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

void ZipArchive::Closer::operator()(zip* archive) const {
    // Opened read-only from memory: there is nothing to write back.
    zip_discard(archive);
}

OpenedArchive ZipArchive::open(std::string_view bytes, std::size_t max_decompressed) {
    ZipError error;
    // The 0 tells libzip not to free the buffer, which stays the caller's.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, error.get());
    if (source == nullptr) return {std::nullopt, error.text()};
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, error.get());
    if (archive == nullptr) {
        zip_source_free(source);  // the source is the archive's only once it is open
        return {std::nullopt, error.text()};
    }
    return {ZipArchive(archive, max_decompressed), {}};
}

std::optional<std::uint64_t> ZipArchive::locate(const std::string& name) const {
    // c_str() ends at an embedded NUL, so "a\0b" would otherwise find the member "a".
    if (name.find('\0') != std::string::npos) return std::nullopt;
    zip_int64_t index = zip_name_locate(archive_.get(), name.c_str(), 0);
    if (index < 0) index = zip_name_locate(archive_.get(), name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    return static_cast<std::uint64_t>(index);
}

ZipMember ZipArchive::read(const std::string& name) {
    const std::optional<std::uint64_t> index = locate(name);
    if (!index) return {{}, MemberFailure::missing, {}};
    // This cannot wrap: the loop below compares before it adds, so decompressed_ stays at or below
    // max_decompressed_.
    const std::size_t allowed = max_decompressed_ - decompressed_;
    // The declared size refuses an honest large member before anything is
    // decompressed; the count of bytes read below refuses one that lies.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), *index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0 &&
        stat.size > allowed) {
        return {{}, MemberFailure::over_limit, {}};
    }
    const std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_.get(), *index, 0));
    if (!file) return {{}, MemberFailure::unreadable, zip_error_strerror(zip_get_error(archive_.get()))};
    std::string contents;
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
        if (got < 0) return {{}, MemberFailure::unreadable, zip_error_strerror(zip_file_get_error(file.get()))};
        if (got == 0) break;
        const auto count = static_cast<std::size_t>(got);
        // Comparing with what is left avoids an overflowing sum. With a limit of 100 and 90 used,
        // a chunk of 11 is refused.
        if (count > max_decompressed_ - decompressed_) {
            // Spends the whole budget, so a later member that declares any contents is refused
            // before decompression.
            decompressed_ = max_decompressed_;
            return {{}, MemberFailure::over_limit, {}};
        }
        decompressed_ += count;
        contents.append(buffer.data(), count);
    }
    return {std::move(contents), std::nullopt, {}};
}

}  // namespace tarnek
