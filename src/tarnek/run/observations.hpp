#pragma once
// The observation file: read into the ObservationSet, then listed in the log.

#include "tarnek/run/observation_set.hpp"

namespace tarnek {

class RunTime;

// Reads observations (concentration, rate, carbon type) from the observation
// channel until the end of the file, sets n_obs and closes the file. A file
// holding more than the capacity is BoundsFault::capacity_exceeded; if the run goes on,
// only the first ObservationSet::capacity observations are kept.
void read_observations(RunTime& rt, ObservationSet& data);

// Writes the count and the list of observations to the log.
void echo_observations(RunTime& rt, const ObservationSet& data);

}  // namespace tarnek
