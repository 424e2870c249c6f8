#pragma once
// The inputs of tarnek-fit: which kind of file each is, and reading it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_options.hpp"

namespace tarnek {

// Whether the text is a CSV file with a header row: its first line that is
// not blank begins with a field that is no number to the free-form reader.
// Otherwise it is an observation file.
bool begins_with_header(std::string_view contents);

// Reads one input whose bytes are `contents`: a workbook when they are a zip
// archive, a CSV file when they begin with a header, else an observation
// file. Bytes that are none of these (an older .xls, UTF-16 text, zero bytes
// near the start) fail as such. `name` is how it is named in
// messages and data-set names. A leading UTF-8 byte order mark is ignored. A
// file that fails to read gives exactly one InputDataSet with the error and
// no observations.
// A data set of more than `options.max_observations` fails with the reason.
std::vector<InputDataSet> read_data_sets(std::string_view name, std::string_view contents,
                                         const InputOptions& options = {});

// Whether read_data_sets reads `contents` as a CSV file: text, not a
// workbook, that begins with a header.
bool reads_as_csv(std::string_view contents);

// Whether the start of an input is enough to tell what reads_as_csv says of
// the whole: it holds the bytes that tell a file that is no text, and the
// first line that is not blank.
bool tells_its_kind(std::string_view start);

// The bytes of a leading UTF-8 byte order mark: 3, or 0 without one.
std::size_t byte_order_mark_size(std::string_view contents);

// Fails a data set of more than `options.max_observations`, with the reason.
void limit_observations(InputDataSet& set, const InputOptions& options);

// Reads a path ("-" = standard input, named "stdin"); a file that cannot be
// opened or read gives one InputDataSet with the error, such as
// "missing.dat: cannot open: No such file or directory" or "dir: is a directory".
// Reading stops at a line longer than `options.max_line` (a device of endless
// bytes among them), and a file that cannot be held in memory fails alone.
// The data sets are InputFileDataSets' (input_file_stream.hpp), all at once.
std::vector<InputDataSet> read_input_file(const std::string& path, const InputOptions& options = {});

}  // namespace tarnek
