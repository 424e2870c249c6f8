/*
 * Looks for the first output that clashes with an input or an earlier output. Each path is reduced
 * to an identity, which is compared by the file on disk and by the resolved path. Outputs are
 * taken in order, so a clash between two of them is reported against the later one.
 */
#include "tarnek_fit/command_line/output_paths.hpp"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace tarnek {

namespace {

constexpr std::string_view standard_stream = "-";

// How a path is known: the file it is, when there is one, and its path once
// resolved.
struct FileIdentity {
    // Empty when stat fails, as for an output not yet created; the path then decides alone.
    std::optional<std::pair<dev_t, ino_t>> file;
    std::filesystem::path resolved;
};

FileIdentity identity_of(const std::string& path) {
    FileIdentity identity;
    struct stat info {};
    // stat follows symbolic links, so a link and its target count as one file, as do two hard
    // links.
    if (::stat(path.c_str(), &info) == 0) identity.file = std::pair{info.st_dev, info.st_ino};
    std::error_code error;
    // weakly_canonical resolves what exists of the path and keeps the rest.
    identity.resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    // When resolving fails, the path is only tidied as text, without looking at the disk.
    if (error) identity.resolved = std::filesystem::path(path).lexically_normal();
    return identity;
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
    if (a.file && b.file && *a.file == *b.file) return true;
    // Two empty paths do not match, so identities without a path are not taken for one file.
    return !a.resolved.empty() && a.resolved == b.resolved;
}

std::string in_quotes(const std::string& path) { return "'" + path + "'"; }

}  // namespace

std::optional<OutputConflict> find_output_conflict(const std::vector<NamedOutput>& outputs,
                                                   const std::vector<std::string>& inputs) {
    std::vector<FileIdentity> input_files;
    std::vector<std::string> input_names;
    for (const std::string& input : inputs) {
        // Standard input is no file to overwrite. Skipping it shifts the places, which is why the
        // names are kept in a list of their own beside the identities.
        if (input == standard_stream) continue;
        input_files.push_back(identity_of(input));
        input_names.push_back(input);
    }
    std::vector<FileIdentity> earlier;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const NamedOutput& output = outputs[i];
        if (output.path == standard_stream) {
            for (std::size_t j = 0; j < i; ++j) {
                if (outputs[j].path == standard_stream)
                    return OutputConflict{output.option,
                                          "standard output is already the output of " + outputs[j].option};
            }
            // An empty identity keeps `earlier` in step with `outputs`, so that index j means the
            // same output in both.
            earlier.emplace_back();
            continue;
        }
        const FileIdentity identity = identity_of(output.path);
        for (std::size_t j = 0; j < input_files.size(); ++j) {
            if (same_file(identity, input_files[j]))
                return OutputConflict{output.option, in_quotes(output.path) + " is the input " +
                                                         in_quotes(input_names[j]) + ": it would be overwritten"};
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (outputs[j].path != standard_stream && same_file(identity, earlier[j]))
                return OutputConflict{output.option,
                                      in_quotes(output.path) + " is already the output of " + outputs[j].option};
        }
        earlier.push_back(identity);
    }
    return std::nullopt;
}

}  // namespace tarnek
