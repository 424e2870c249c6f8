#pragma once
// One part of a workbook's package read as XML, with why it could not be.

#include <string>

#include "tarnek_fit/xlsx_input/xml_part.hpp"
#include "tarnek_fit/xlsx_input/zip_archive.hpp"

namespace tarnek {

enum class PartStatus {
    read,     // `document` holds it
    missing,  // the archive has no such member; what that means is the caller's to say
    failed,   // `error` says why: past the size limit, unreadable, or not well-formed
};

struct PackagePart {
    PartStatus status = PartStatus::read;
    pugi::xml_document document;
    std::string error;
};

PackagePart read_package_part(ZipArchive& archive, const std::string& name);

}  // namespace tarnek
