/*
 * Reads one archive member and parses it as XML, turning each way that can fail into a status and
 * a message. A missing member gets its own status and no message. On success the status keeps its
 * default, and the document is moved into the result.
 */
#include "tarnek_fit/xlsx_input/package_parts.hpp"

#include <utility>

namespace tarnek {

PackagePart read_package_part(ZipArchive& archive, const std::string& name) {
    PackagePart part;
    ZipMember member = archive.read(name);
    if (member.failure == MemberFailure::missing) {
        part.status = PartStatus::missing;
    } else if (member.failure == MemberFailure::over_limit) {
        part.status = PartStatus::failed;
        part.error = "its parts are larger than " + std::to_string(archive.max_decompressed()) + " bytes decompressed";
    } else if (member.failure == MemberFailure::unreadable) {
        part.status = PartStatus::failed;
        part.error = name + " cannot be read from the zip archive (" + member.reason + ")";
    } else {
        XmlPart xml = parse_xml_part(member.bytes, name);
        // Swapping with an empty string gives the buffer's memory back at once, where clear()
        // could keep it allocated.
        std::string().swap(member.bytes);  // the tree holds its own copy
        if (!xml.error.empty()) {
            part.status = PartStatus::failed;
            part.error = std::move(xml.error);
        } else {
            part.document = std::move(xml.document);
        }
    }
    return part;
}

}  // namespace tarnek
