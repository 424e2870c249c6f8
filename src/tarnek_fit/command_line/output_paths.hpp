#pragma once
// The outputs a command line names, checked before anything is written: no
// output may be an input, two outputs may not be one file, and standard
// output takes one output at most.

#include <optional>
#include <string>
#include <vector>

namespace tarnek {

struct NamedOutput {
    std::string option;  // "--json"
    std::string path;    // "-" for standard output
};

struct OutputConflict {
    std::string option;  // the option of the later output
    std::string reason;
};

// Files are the same when they are one file on the disk (device and inode)
// or when their paths are once resolved: "./a/../in.dat" is "in.dat", and an
// output that does not exist yet is resolved through its directory.
std::optional<OutputConflict> find_output_conflict(const std::vector<NamedOutput>& outputs,
                                                   const std::vector<std::string>& inputs);

}  // namespace tarnek
