/*
 * Loads the observation file into the fixed-size set, one scratch record at a time, and lists the
 * stored entries in the log. The listing relies on n_obs, so reading must come first.
 */
#include "tarnek/run/observations.hpp"

#include "core/faults/fault.hpp"
#include "tarnek/run/channels.hpp"
#include "tarnek/run_time/run_time.hpp"

namespace tarnek {

namespace {

constexpr const char* too_many_format =
    "(1x,'The observation file holds more than 80 observations;',/,"
    "1x,'only the first 80 can be analysed.')";

}  // namespace

void read_observations(RunTime& rt, ObservationSet& data) {
    int i = 0;
    for (;;) {
        ++i;
        // Each observation is read into a scratch record, so that nothing is
        // ever stored beyond the capacity, and an empty entry leaves 0.
        Observation scratch;
        const bool at_end =
            rt.read_free_form(observation_channel, {scratch.conc, scratch.rate, scratch.carbon_type}, true);
        if (at_end) break;
        // The end of the file is tested first, so a file of exactly 80 leaves the loop at i = 81
        // without a fault; an 81st record lands here.
        if (i > ObservationSet::capacity) {
            // The messages go out before the fault, because report_fault may end the run by
            // throwing.
            rt.write_formatted(screen, too_many_format);
            rt.write_formatted(log_channel, too_many_format);
            rt.report_fault(Fault(BoundsFault::capacity_exceeded));
            break;
        }
        data.obs[static_cast<std::size_t>(i - 1)] = scratch;
    }
    // On both exits i is one past the last stored entry: three records end with i = 4 and n_obs =
    // 3.
    data.n_obs = i - 1;
    rt.close_channel(observation_channel);
}

void echo_observations(RunTime& rt, const ObservationSet& data) {
    rt.write_formatted(log_channel,
                       "(1x,'Analysis is based on ',i3,' data points',/,/,          "
                       "1x,'These are listed below in order:',                            "
                       "1x,'substrate concentration, CH4 production rate and carbon type',/,/)",
                       {data.n_obs});
    for (const Observation& o : data.view()) {
        rt.write_formatted(log_channel, "(1x,2f20.6,i4)", {o.conc, o.rate, o.carbon_type});
    }
    rt.write_formatted(log_channel, "(1x,/,/)");
}

}  // namespace tarnek
