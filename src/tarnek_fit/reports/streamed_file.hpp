#pragma once
// An output written as a batch's results arrive, whole or not at all: into a
// temporary file beside it, with few large writes, flushed to the disk and
// renamed over the output at the end. Standard output ("-") is written as
// the bytes come.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <sys/types.h>

namespace tarnek {

class ListedTemporaryFile;

class StreamedFile {
public:
    // Opens the temporary file, or says why it cannot ("out.json: cannot
    // write: No such file or directory").
    static std::variant<StreamedFile, std::string> open(const std::string& path);

    StreamedFile(StreamedFile&& other) noexcept;
    StreamedFile& operator=(StreamedFile&&) = delete;
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;
    // A file never finished leaves nothing: its temporary is removed.
    ~StreamedFile();

    // Buffered; the first failure is kept, and later bytes are dropped.
    void append(std::string_view bytes);

    // Puts the file in place; nullopt, or why it failed. Once only.
    std::optional<std::string> finish();

    const std::string& path() const { return path_; }

private:
    StreamedFile(std::string path, std::string temporary, int fd);
    void flush_buffer();
    void write_out(std::string_view bytes);

    std::string path_;
    std::string temporary_;  // empty for standard output
    int fd_ = -1;
    int error_ = 0;      // errno of the first failed write
    off_t written_ = 0;  // bytes written to the file
    std::string buffer_;
    std::unique_ptr<ListedTemporaryFile> listed_;
    bool finished_ = false;
};

}  // namespace tarnek
