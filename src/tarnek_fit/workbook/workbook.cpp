#include "tarnek_fit/workbook/workbook.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "tarnek_fit/reports/atomic_file.hpp"
#include "tarnek_fit/reports/temporary_files.hpp"
#include "tarnek_fit/workbook/workbook_sheets.hpp"
#include "tarnek_fit/workbook/xlsx_file.hpp"

namespace tarnek {
namespace {

// The library writes a workbook only to a file it opens by name. It gets a
// file of its own, beside the workbook so that a directory that cannot take
// the workbook fails before any work; the bytes are then put in place whole
// by write_file_atomically, and the scratch file goes, whatever happened.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& pattern) : name_(pattern) {
        const int fd = ::mkstemp(name_.data());
        if (fd < 0) {
            error_ = errno;
            name_.clear();
        } else {
            ::close(fd);
            // A signal that ends the run removes it too.
            listed_.emplace(name_);
        }
    }
    ~ScratchFile() {
        if (!name_.empty()) ::unlink(name_.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& name() const { return name_; }
    int error() const { return error_; }  // 0, or why it could not be made

private:
    std::string name_;
    int error_ = 0;
    std::optional<ListedTemporaryFile> listed_;
};

std::string scratch_pattern(const std::string& path) {
    if (path != "-") return path + ".tmp.XXXXXX";
    // Standard output has no directory; the system's one for temporary files
    // stands in.
    std::error_code ignored;
    const std::filesystem::path directory = std::filesystem::temp_directory_path(ignored);
    return (directory.empty() ? std::filesystem::path("/tmp") : directory) / "tarnek-workbook.XXXXXX";
}

std::optional<std::string> contents_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!bytes || in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

std::string cannot_write(const std::string& path, const std::string& reason) {
    return (path == "-" ? std::string("standard output") : path) + ": cannot write: " + reason;
}

}  // namespace

std::optional<std::string> write_workbook(const std::string& path, const std::vector<DataSetFit>& fits,
                                          const WorkbookRun& run) {
    // Names the system cannot take are refused before anything is made, in
    // the words every other output uses; the atomic writer writes nothing
    // for them.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return write_file_atomically(path, "");
    }

    if (auto error = too_many_rows(fits)) return cannot_write(path, *error);
    const ScratchFile scratch(scratch_pattern(path));
    if (scratch.error() != 0) {
        return cannot_write(path, std::generic_category().message(scratch.error()));
    }
    if (auto error = write_xlsx(scratch.name(), workbook_sheets(fits, run), run.date)) {
        return cannot_write(path, *error);
    }
    const std::optional<std::string> bytes = contents_of(scratch.name());
    if (!bytes) return cannot_write(path, "the finished workbook cannot be read back");
    return write_file_atomically(path, *bytes);
}

}  // namespace tarnek
