#pragma once
// The run's fixed channel numbers.

#include "tarnek/channels/channel_table.hpp"

namespace tarnek {

inline constexpr int observation_channel = 7;  // "ch4mm.dat"
inline constexpr int report_channel = 8;       // "output.txt", the minimiser's report
inline constexpr int residual_channel = 2;     // "resids.dat"
inline constexpr int log_channel = 4;          // "logfile.txt"
inline constexpr int screen = screen_channel;
inline constexpr int keyboard = keyboard_channel;

}  // namespace tarnek
