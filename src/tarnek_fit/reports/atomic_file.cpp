/*
 * Writes a text held in memory through StreamedFile: a failed open returns its message at once;
 * otherwise append comes before finish, whose result is passed on.
 */
#include "tarnek_fit/reports/atomic_file.hpp"

#include <utility>
#include <variant>

#include "tarnek_fit/reports/streamed_file.hpp"

namespace tarnek {

std::optional<std::string> write_file_atomically(const std::string& path, std::string_view contents) {
    std::variant<StreamedFile, std::string> opened = StreamedFile::open(path);
    if (std::string* error = std::get_if<std::string>(&opened)) return std::move(*error);
    StreamedFile& file = std::get<StreamedFile>(opened);
    file.append(contents);
    return file.finish();
}

}  // namespace tarnek
