#include "tarnek_fit/reports/file_writing_thread.hpp"

#include <cerrno>
#include <climits>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace tarnek {

namespace {

// Pieces one writev takes at most.
#ifdef IOV_MAX
constexpr std::size_t max_parts = IOV_MAX;
#else
constexpr std::size_t max_parts = 1024;
#endif

}  // namespace

FileWritingThread::~FileWritingThread() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        dropping_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void FileWritingThread::hand_over(Pieces pieces) {
    if (!started_) {
        started_ = true;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // Without a thread of its own the file is written by whoever hands the bytes over.
        }
    }
    if (!thread_.joinable()) {
        write_pieces(pieces);
        return;
    }
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.size() < max_waiting; });
        waiting_.push_back(std::move(pieces));
    }
    changed_.notify_all();
}

int FileWritingThread::finish(Pieces last) {
    if (!thread_.joinable()) {
        write_pieces(last);
        return error_;
    }
    hand_over(std::move(last));
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
    return error_;
}

void FileWritingThread::run() {
    for (;;) {
        Pieces pieces;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
            if (waiting_.empty()) return;
            pieces = std::move(waiting_.front());
            waiting_.pop_front();
            writing_ = !dropping_;
            if (dropping_) continue;
        }
        // There is room for another batch.
        changed_.notify_all();
        write_pieces(pieces);
        pieces = Pieces{};  // freed before the writer is told it is written
        {
            const std::lock_guard lock(mutex_);
            writing_ = false;
        }
        changed_.notify_all();
    }
}

void FileWritingThread::write_pieces(const Pieces& pieces) {
    std::size_t next = 0;  // the first piece not written whole
    std::size_t done = 0;  // the bytes of it written already
    std::vector<iovec> parts;
    while (error_ == 0) {
        parts.clear();
        for (std::size_t i = next; i < pieces.size() && parts.size() < max_parts; ++i) {
            const std::size_t skip = i == next ? done : 0;
            if (pieces[i].size() > skip) {
                // writev only reads the bytes, though iovec cannot say so.
                parts.push_back({const_cast<char*>(pieces[i].data() + skip), pieces[i].size() - skip});
            }
        }
        if (parts.empty()) return;
        const ssize_t n = ::writev(fd_, parts.data(), static_cast<int>(parts.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n == 0 ? EIO : errno;  // no progress and no reason given is EIO
            return;
        }
        if (to_disk_) {
            // Only a request: the flush at the end says whether everything was written.
            (void)::sync_file_range(fd_, written_, static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
        }
        written_ += static_cast<off_t>(n);
        for (auto left = static_cast<std::size_t>(n); left > 0;) {
            const std::size_t rest = pieces[next].size() - done;
            if (left < rest) {
                done += left;
                break;
            }
            left -= rest;
            ++next;
            done = 0;
        }
    }
}

}  // namespace tarnek
