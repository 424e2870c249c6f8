#pragma once
// A table of inputs and the data sets each gives, recorded from the reading
// of one whole file at a time: every reading of the same files must give
// exactly these, in this order. Paths in names and messages are written
// "@/" for the directory the files are written to.

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/process_run.hpp"
#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_options.hpp"

namespace tarnek::testing {

struct RecordedSet {
    std::string name;
    std::vector<Observation> observations;
    std::vector<int> lines;
    std::string error;
    std::vector<std::string> warnings;
    std::string conc_unit = {};
    std::string rate_unit = {};
};

// A file of the case: its bytes written to the directory, or a path as it
// is (from "@/": a file that is not written, or the directory itself).
struct CaseFile {
    std::string path;
    std::string contents;
    bool written = true;
};

struct InputCase {
    const char* what;
    std::vector<CaseFile> files;
    std::vector<RecordedSet> sets;
    InputOptions options = {};
};

inline std::string in_directory(const std::string& text, const std::filesystem::path& dir) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "@/") == 0) {
            out += dir.string() + "/";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Writes the case's files; their paths as read.
inline std::vector<std::string> write_case_files(const InputCase& c, const std::filesystem::path& dir) {
    std::vector<std::string> paths;
    for (const CaseFile& file : c.files) {
        paths.push_back(in_directory(file.path, dir));
        if (file.written) write_file(paths.back(), file.contents);
    }
    return paths;
}

// Values bit for bit, so that a zero's sign counts too.
inline void expect_recorded(const std::vector<InputDataSet>& got, const std::vector<RecordedSet>& expected,
                            const std::filesystem::path& dir) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const InputDataSet& set = got[i];
        const RecordedSet& e = expected[i];
        SCOPED_TRACE("data set " + std::to_string(i + 1) + ": " + e.name);
        EXPECT_EQ(set.name, in_directory(e.name, dir));
        EXPECT_EQ(set.error, in_directory(e.error, dir));
        EXPECT_EQ(set.warnings, e.warnings);
        EXPECT_EQ(set.conc_unit, e.conc_unit);
        EXPECT_EQ(set.rate_unit, e.rate_unit);
        EXPECT_EQ(set.lines, e.lines);
        ASSERT_EQ(set.observations.size(), e.observations.size());
        for (std::size_t k = 0; k < set.observations.size(); ++k) {
            const Observation& o = set.observations[k];
            const Observation& x = e.observations[k];
            EXPECT_EQ(std::bit_cast<std::uint64_t>(o.conc), std::bit_cast<std::uint64_t>(x.conc)) << k;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(o.rate), std::bit_cast<std::uint64_t>(x.rate)) << k;
            EXPECT_EQ(o.carbon_type, x.carbon_type) << k;
        }
    }
}

// Every set of two readings the same, bit for bit.
inline void expect_same_sets(const std::vector<InputDataSet>& got, const std::vector<InputDataSet>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const InputDataSet& set = got[i];
        const InputDataSet& e = expected[i];
        SCOPED_TRACE("data set " + std::to_string(i + 1) + ": " + e.name);
        EXPECT_EQ(set.name, e.name);
        EXPECT_EQ(set.error, e.error);
        EXPECT_EQ(set.warnings, e.warnings);
        EXPECT_EQ(set.conc_unit, e.conc_unit);
        EXPECT_EQ(set.rate_unit, e.rate_unit);
        EXPECT_EQ(set.lines, e.lines);
        ASSERT_EQ(set.observations.size(), e.observations.size());
        for (std::size_t k = 0; k < set.observations.size(); ++k) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(set.observations[k].conc),
                      std::bit_cast<std::uint64_t>(e.observations[k].conc));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(set.observations[k].rate),
                      std::bit_cast<std::uint64_t>(e.observations[k].rate));
            EXPECT_EQ(set.observations[k].carbon_type, e.observations[k].carbon_type);
        }
    }
}

}  // namespace tarnek::testing
