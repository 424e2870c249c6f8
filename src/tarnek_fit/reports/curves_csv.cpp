/*
 * Builds the table of fitted curves as text: the header, then for each fit the rows of the curves
 * that tabulated_curves returns, in its order. Rows depend on one fit and the options alone, so
 * they can be made fit by fit.
 */
#include "tarnek_fit/reports/curves_csv.hpp"

#include <optional>

#include "tarnek_fit/reports/csv_field.hpp"
#include "tarnek_fit/reports/number_text.hpp"
#include "tarnek_fit/results/vocabulary.hpp"

namespace tarnek {

std::string curves_csv_header() { return "data_set,series,conc,fitted,conf_low,conf_high\n"; }

std::string format_curves_csv(const std::vector<DataSetFit>& fits, const CurveTableOptions& options) {
    std::string out = curves_csv_header();
    for (const DataSetFit& fit : fits) out += curves_csv_rows(fit, options);
    return out;
}

std::string curves_csv_rows(const DataSetFit& fit, const CurveTableOptions& options) {
    std::string out;
    {
        const std::string data_set = csv_field(fit.name);
        for (const SeriesCurve& curve : tabulated_curves(fit, options)) {
            for (const CurvePoint& p : curve.points) {
                out += data_set;
                out += ',';
                out += name(curve.series);
                out += ',' + shortest(p.conc) + ',' + shortest(p.fitted) + ',';
                // Both branches complete six fields: without a band the row ends in two commas,
                // which leaves the last two empty.
                if (p.band)
                    out += shortest(p.band->low) + ',' + shortest(p.band->high);
                else
                    out += ',';
                out += '\n';
            }
        }
    }
    return out;
}

}  // namespace tarnek
