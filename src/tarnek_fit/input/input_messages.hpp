#pragma once
// The pieces of the messages about input that cannot be read.

#include <cstddef>
#include <string>
#include <string_view>

#include "tarnek/free_form/free_form_number.hpp"
#include "tarnek_fit/input/input_data_set.hpp"

namespace tarnek {

// "name:line: " and "name:line:column: ", which begin a message.
std::string at_line(std::string_view name, int line);
std::string at_column(std::string_view name, int line, std::size_t column);

// The 1-based character column of the byte at `offset` in `line`: a UTF-8
// sequence is one character, and so is each byte that is not part of one.
std::size_t character_column(std::string_view line, std::size_t offset);

// A field as a message shows it: between single quotes, its first 20
// characters followed by "..." when it is longer, and control characters and
// bytes that are not UTF-8 written as \xNN, so that a message is always
// printable, valid text.
std::string shown_field(std::string_view field);

// A name from the input (a path, a sample) made safe for every output once,
// where it is read: bytes that are not UTF-8 become U+FFFD, and control
// characters (C0, DEL and C1) are written as \xNN or \u00NN, so that no
// name can reach a terminal as a control sequence or break a format.
std::string safe_name(std::string_view name);

// What is wrong with a number that did not scan; `integer` when a carbon type
// was expected. NumberFault::none stands for a field that is no number at all.
std::string_view number_problem(NumberFault fault, bool integer);

// "missing column 'site', whose values name the families compared": the
// column of the families is not in a table's header (or there is no header).
std::string missing_family_column(std::string_view column);

// The one data set that an input which cannot be read gives.
InputDataSet unreadable_input(std::string_view name, std::string error);

}  // namespace tarnek
