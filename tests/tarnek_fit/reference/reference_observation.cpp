/*
 * Deals the observations into two series by carbon type in their given order, so that conc[i] and
 * rate[i] always come from the same observation.
 */
#include "tarnek_fit/reference/reference_observation.hpp"

namespace tarnek::reference {

TwoSeriesValues split_series(std::span<const ReferenceObservation> observations) {
    TwoSeriesValues out;
    for (const ReferenceObservation& o : observations) {
        SeriesValues* series = o.carbon_type == 12 ? &out.c12 : o.carbon_type == 13 ? &out.c13 : nullptr;
        if (!series) continue;
        series->conc.push_back(o.conc);
        series->rate.push_back(o.rate);
    }
    return out;
}

}  // namespace tarnek::reference
