/*
 * Writes an array of two-element arrays; when the profile lists no pieces, its own low and high
 * make the single pair, so the outer array is never empty.
 */
#include "tarnek_fit/reports/json_profile_pieces.hpp"

#include <optional>

namespace tarnek {

void profile_pieces_value(JsonWriter& json, const ProfileInterval& profile) {
    const auto pair = [&](const std::optional<double>& low, const std::optional<double>& high) {
        json.begin_array();
        json.number(low);
        json.number(high);
        json.end_array();
    };
    json.begin_array();
    if (profile.pieces.empty()) pair(profile.low, profile.high);
    for (const ProfilePiece& p : profile.pieces) pair(p.low, p.high);
    json.end_array();
}

}  // namespace tarnek
