#include "tarnek_fit/workbook/item_sheets.hpp"

#include <cstddef>
#include <optional>

#include "tarnek_fit/workbook/workbook_words.hpp"

namespace tarnek {
namespace {

constexpr int p_value_digits = 6;  // as the text report shows them
constexpr Digits p_value = Significant{p_value_digits};

template <class Items>
std::size_t rows_of(const std::vector<DataSetFit>& fits, Items DataSetFit::*items) {
    std::size_t rows = 0;
    for (const DataSetFit& fit : fits) rows += (fit.*items).size();
    return rows;
}

// A bootstrap P-value to the precision of its Monte Carlo error.
SheetCell bootstrap_p_cell(const TestResult& t, double MonteCarloP::*field) {
    if (!t.bootstrap || !t.bootstrap->p_value) return SheetCell{};
    const MonteCarloP& p = *t.bootstrap->p_value;
    return number_cell(p.*field, ToStandardError{p.std_error});
}

}  // namespace

SheetTable tests_sheet(const std::vector<DataSetFit>& fits) {
    SheetTable table{tests_sheet_name,
                     {"Data set", "Test", "Statistic", "Degrees of freedom", "P-value", "Bootstrap P-value",
                      "Standard error of the bootstrap P-value", "Bootstrap replicates", "Failed bootstrap refits",
                      "Bartlett-corrected statistic", "Bartlett-corrected P-value"},
                     {},
                     0};
    table.rows.reserve(rows_of(fits, &DataSetFit::tests));
    for (const DataSetFit& fit : fits) {
        for (const TestResult& t : fit.tests) {
            // Without the bootstrap no replicate was drawn, and none failed.
            const std::optional<BootstrapRefits>& refits = t.bootstrap;
            const BartlettCorrected* bartlett = refits && refits->bartlett ? &*refits->bartlett : nullptr;
            table.rows.push_back(
                {text_cell(fit.name), text_cell(name(t.test)), number_cell(t.statistic), number_cell(t.df, Whole{}),
                 number_cell(t.p_value, p_value), bootstrap_p_cell(t, &MonteCarloP::estimate),
                 bootstrap_p_cell(t, &MonteCarloP::std_error), number_cell(refits ? refits->replicates : 0, Whole{}),
                 number_cell(refits ? refits->failed : 0, Whole{}),
                 bartlett ? number_cell(bartlett->statistic) : SheetCell{},
                 bartlett ? number_cell(bartlett->p_value, p_value) : SheetCell{}});
        }
    }
    return table;
}

SheetTable residuals_sheet(const std::vector<DataSetFit>& fits) {
    const SheetUnits units = shared_units(fits);
    const std::optional<std::string> rate = unit_text(Dimension::rate, units);
    SheetTable table{
        residuals_sheet_name,
        {"Data set", with_unit("Concentration", unit_text(Dimension::concentration, units)), with_unit("Rate", rate),
         "Carbon type", with_unit("Fitted rate", rate), with_unit("Residual", rate)},
        {},
        0};
    table.rows.reserve(rows_of(fits, &DataSetFit::residuals));
    for (const DataSetFit& fit : fits) {
        for (const Residual& r : fit.residuals) {
            table.rows.push_back({text_cell(fit.name), number_cell(r.conc), number_cell(r.rate),
                                  number_cell(r.type, Whole{}), number_cell(r.fitted), number_cell(r.residual)});
        }
    }
    return table;
}

SheetTable diagnostics_sheet(const std::vector<DataSetFit>& fits) {
    SheetTable table{diagnostics_sheet_name, {"Data set", "Series", "Test", "Statistic", "P-value"}, {}, 0};
    table.rows.reserve(rows_of(fits, &DataSetFit::diagnostics));
    for (const DataSetFit& fit : fits) {
        for (const Diagnostic& d : fit.diagnostics) {
            table.rows.push_back({text_cell(fit.name), text_cell(series_words(d.series)),
                                  text_cell(diagnostic_words(d.test)), number_cell(d.statistic),
                                  number_cell(d.p_value, p_value)});
        }
    }
    return table;
}

}  // namespace tarnek
