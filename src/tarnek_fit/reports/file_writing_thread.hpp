#pragma once
// A file's bytes written in the order they are handed over, by a thread of
// the file's own, so that whoever hands them over (the one stage of a batch
// that runs in input order) never waits for the system's writes. What waits
// to be written is bounded: handing over more waits for the thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace tarnek {

// Bytes to be written one after another, in as few writes as the system allows.
using Pieces = std::vector<std::string>;

class FileWritingThread {
public:
    // `to_disk`: each write is handed on to the disk as it is made, so that
    // the flush at the end waits for little (not for standard output). The
    // thread is started by the first bytes handed over, so that a small file
    // never has one; when none can be started, the bytes are written as they
    // are handed over.
    FileWritingThread(int fd, bool to_disk) : fd_(fd), to_disk_(to_disk) {}
    // Drops what was not written yet and waits for the thread.
    ~FileWritingThread();
    FileWritingThread(const FileWritingThread&) = delete;
    FileWritingThread& operator=(const FileWritingThread&) = delete;

    // Written after everything handed over before; freed by the thread.
    void hand_over(Pieces pieces);

    // Writes the last pieces after everything handed over (here, when no
    // thread was started) and waits until all is written: 0, or the errno
    // of the first write that failed (the bytes after it are dropped).
    int finish(Pieces last);

private:
    void run();
    void write_pieces(const Pieces& pieces);

    // Batches waiting at most: with the one being written, a few MiB a file.
    static constexpr std::size_t max_waiting = 4;

    int fd_;
    bool to_disk_;
    off_t written_ = 0;  // by the thread alone
    int error_ = 0;      // by the thread alone until wait() returns
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Pieces> waiting_;
    bool started_ = false;   // a thread was asked for
    bool writing_ = false;   // the thread holds a batch
    bool stopping_ = false;  // no more batches come
    bool dropping_ = false;  // what is left is not written
    std::thread thread_;
};

}  // namespace tarnek
