#pragma once
// One observation as the reference sees it, and the two series it splits into.
// The reference keeps its own types so that it shares nothing with the code
// it checks.

#include <span>
#include <vector>

namespace tarnek::reference {

struct ReferenceObservation {
    double conc = 0.0;
    double rate = 0.0;
    int carbon_type = 0;  // 12 or 13; any other type takes no part
};

// The observations of one series.
struct SeriesValues {
    std::vector<double> conc;
    std::vector<double> rate;
    int size() const { return static_cast<int>(conc.size()); }
};

struct TwoSeriesValues {
    SeriesValues c12;
    SeriesValues c13;
};

TwoSeriesValues split_series(std::span<const ReferenceObservation> observations);

}  // namespace tarnek::reference
