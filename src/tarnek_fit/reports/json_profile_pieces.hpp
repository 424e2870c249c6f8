#pragma once
// A profile confidence set in JSON, as every document that holds one writes
// it.

#include "tarnek_fit/reports/json_writer.hpp"
#include "tarnek_fit/results/intervals.hpp"

namespace tarnek {

// Its pieces as [low, high] pairs, null for an open end; one pair when it is
// an interval.
void profile_pieces_value(JsonWriter& json, const ProfileInterval& profile);

}  // namespace tarnek
