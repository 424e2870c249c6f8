#pragma once
// The temporary files of outputs being written, which a signal that ends the
// process removes before it ends it: an interrupted batch leaves no half
// output behind. The list is process-wide, as signals are.

#include <string>

namespace tarnek {

// Keeps `path` on the list while it lives. A path too long for the list, or
// one beyond its room of files written at once, is not listed: it is still
// written, only not removed by a signal.
class ListedTemporaryFile {
public:
    explicit ListedTemporaryFile(const std::string& path);
    ~ListedTemporaryFile();
    ListedTemporaryFile(const ListedTemporaryFile&) = delete;
    ListedTemporaryFile& operator=(const ListedTemporaryFile&) = delete;

private:
    int slot_;  // -1 when not listed
};

// From now on SIGINT, SIGTERM and SIGHUP remove every listed file and then
// end the process as the signal would have.
void remove_temporary_files_on_signals();

}  // namespace tarnek
