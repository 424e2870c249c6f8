#pragma once
// Which data sets' sections a report holds. The sections of a large batch
// would make a report too long to read and too slow for a browser to lay
// out: past every_section_up_to data sets it holds the summary of all and
// the sections of only those that failed or have warnings, unless every
// section is asked for.

#include <cstddef>
#include <string>

namespace tarnek {

inline constexpr std::size_t every_section_up_to = 200;

enum class DataSetStatus { ok, warned, failed };

enum class SectionsKept { all, failed_and_warned };

SectionsKept sections_kept(std::size_t data_sets, bool every_section_asked);

bool section_kept(SectionsKept kept, DataSetStatus status);

// What the summary says above its table when sections are left out.
std::string sections_left_out_words(std::size_t data_sets);

}  // namespace tarnek
