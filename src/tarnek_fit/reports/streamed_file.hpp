#pragma once
// An output written as a batch's results arrive, whole or not at all: into a
// temporary file beside it, with few large writes made by a thread of the
// file's own, flushed to the disk and renamed over the output at the end.
// Standard output ("-") is written as the bytes come, in batches of a MiB.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tarnek_fit/reports/file_writing_thread.hpp"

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
    // The same; a large piece is written from where it is, not copied.
    void append(std::string&& bytes);
    void append(const char* bytes) { append(std::string_view(bytes)); }

    // Puts the file in place; nullopt, or why it failed. Once only.
    std::optional<std::string> finish();

    const std::string& path() const { return path_; }

private:
    StreamedFile(std::string path, std::string temporary, int fd);
    void hand_over_batch();

    std::string path_;
    std::string temporary_;  // empty for standard output
    int fd_ = -1;
    // The bytes not handed to the writing thread yet; the last piece, when
    // copied, takes the small pieces after it.
    Pieces batch_;
    std::size_t batch_bytes_ = 0;
    bool last_copied_ = false;
    std::unique_ptr<FileWritingThread> writer_;
    std::unique_ptr<ListedTemporaryFile> listed_;
    bool finished_ = false;
};

}  // namespace tarnek
