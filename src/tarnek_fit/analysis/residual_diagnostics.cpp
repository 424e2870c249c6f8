/*
 * Splits the residuals by carbon type and gives two rows per series, runs test before
 * Shapiro-Wilk: four rows in a fixed order.
 */
#include "tarnek_fit/analysis/residual_diagnostics.hpp"

#include "core/models/observation.hpp"
#include "core/stats/runs_test.hpp"
#include "core/stats/shapiro_wilk.hpp"

namespace tarnek {

std::vector<Diagnostic> residual_diagnostics(std::span<const Residual> residuals) {
    std::vector<Diagnostic> rows;
    const std::pair<int, Series> series[] = {{carbon12, Series::c12}, {carbon13, Series::c13}};
    for (const auto& [type, label] : series) {
        std::vector<double> conc, values;
        for (const Residual& r : residuals) {
            // Other carbon types are dropped; a series with no residuals still reaches both tests,
            // with empty vectors.
            if (r.type != type) continue;
            conc.push_back(r.conc);
            values.push_back(r.residual);
        }
        const RunsTestResult runs = runs_test(order_by_concentration(conc, values));
        // The run count goes in the field that holds W below, hence the cast.
        rows.push_back(Diagnostic{label, DiagnosticTest::runs, static_cast<double>(runs.runs), runs.p_value});
        const ShapiroWilkResult sw = shapiro_wilk(values);
        rows.push_back(Diagnostic{label, DiagnosticTest::shapiro_wilk, sw.w, sw.p_value});
    }
    return rows;
}

}  // namespace tarnek
