/*
 * Decides from the number of data sets and each one's status which sections a report holds, and
 * words the notice for those left out.
 */
#include "tarnek_fit/html/sections_kept.hpp"

#include <fmt/format.h>

namespace tarnek {

SectionsKept sections_kept(std::size_t data_sets, bool every_section_asked) {
    // The limit is inclusive: 200 data sets keep every section, 201 only the failed and warned.
    return every_section_asked || data_sets <= every_section_up_to ? SectionsKept::all
                                                                   : SectionsKept::failed_and_warned;
}

bool section_kept(SectionsKept kept, DataSetStatus status) {
    return kept == SectionsKept::all || status != DataSetStatus::ok;
}

std::string sections_left_out_words(std::size_t data_sets) {
    return fmt::format(
        "<p>Of these {} data sets, more than {}, only those that failed or have warnings have their sections "
        "below; the names of the others are not linked. The option --html-all includes the sections of every "
        "data set.</p>\n",
        data_sets, every_section_up_to);
}

}  // namespace tarnek
