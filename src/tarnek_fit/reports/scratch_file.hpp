#pragma once
// Bytes an output sets aside while a batch runs and reads back when it is
// finished, kept on the disk rather than in memory: a file of the program's
// own beside the output (in the system's directory for temporary files when
// the output is standard output), listed so that a signal removes it, and
// removed when it goes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tarnek {

class ListedTemporaryFile;

class ScratchFile {
public:
    // Makes the file for the output at `output` ("-" for standard output),
    // or says why it cannot ("book.xlsx: cannot write: No such file or
    // directory").
    static std::variant<ScratchFile, std::string> beside(const std::string& output);

    ScratchFile(ScratchFile&& other) noexcept;
    ScratchFile& operator=(ScratchFile&&) = delete;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();

    // Where it is, for a library that writes a file only by its name.
    const std::string& name() const { return name_; }

    // Buffered and written in large pieces; the first failure is kept, and
    // later bytes are dropped.
    void append(std::string_view bytes);
    // The bytes appended so far.
    std::uint64_t size() const { return size_; }

    // Up to `count` bytes from `offset` into `out`, after what is buffered is
    // written: the number read, fewer only at the end of the file, or nothing
    // when a write or the read failed (error() says why).
    std::optional<std::size_t> read_at(std::uint64_t offset, char* out, std::size_t count);

    // Gives `length` bytes from `offset` to `sink` in large pieces, or all
    // from `offset` to the end of the file without a length (for a file a
    // library wrote). False when they cannot all be read.
    bool copy(std::uint64_t offset, std::optional<std::uint64_t> length,
              const std::function<void(std::string_view)>& sink);

    // 0, or the errno of the first failure.
    int error() const { return error_; }

private:
    ScratchFile(std::string name, int fd);
    void flush_buffer();

    std::string name_;
    int fd_ = -1;
    int error_ = 0;
    std::uint64_t size_ = 0;
    std::string buffer_;
    std::unique_ptr<ListedTemporaryFile> listed_;
};

}  // namespace tarnek
