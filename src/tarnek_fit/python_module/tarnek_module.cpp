// The Python extension `tarnek._tarnek`: the reading, the analysis and the
// outputs of tarnek-fit for the package `tarnek`, which builds its tables
// from them. Every call that does the work releases the interpreter's lock.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "tarnek_fit/analysis/compared_families.hpp"
#include "tarnek_fit/command_line/version.hpp"
#include "tarnek_fit/figures/fit_figure.hpp"
#include "tarnek_fit/in_process/frame_table.hpp"
#include "tarnek_fit/in_process/input_failure.hpp"
#include "tarnek_fit/in_process/module_families.hpp"
#include "tarnek_fit/in_process/module_fit.hpp"
#include "tarnek_fit/input/read_input.hpp"

namespace py = pybind11;

namespace tarnek {

namespace {

// The data sets read from one input, before their analysis.
struct InputBatch {
    // Python gets no constructor for a batch and sees only the names and families of its data
    // sets. The batch goes back whole to `fit`, which reads it by const reference, so one batch
    // can be fitted again under another request.
    std::vector<InputDataSet> data_sets;
};

// How the package describes the input's columns: (column, name) pairs as
// --columns gives them, a decimal comma, the workbook's sheet, and the
// column of the families as --compare-by names it.
InputOptions input_options(const std::vector<std::pair<std::string, std::string>>& columns, bool decimal_comma,
                           const std::optional<std::string>& sheet, const std::optional<std::string>& family_column) {
    // Fields not set here, max_decompressed among them, keep the defaults of InputOptions. The
    // pairs are not checked; their order and any duplicates are passed on as given.
    InputOptions options;
    for (const auto& [column, header] : columns) options.columns.push_back({column, header});
    options.decimal_comma = decimal_comma;
    options.sheet = sheet;
    options.family_column = family_column;
    return options;
}

// A column as the package hands it over: (name, numbers, integers) with a
// float64 array and whether they are whole numbers, or (name, codes, cells)
// with an int64 array of codes (negative: missing) into a list of
// (text, number or None).
FrameColumn frame_column(const py::tuple& described) {
    // The interpreter's lock must be held here, since Python objects are read throughout. The
    // result owns copies in C++ containers, which lets read_columns release the lock once its
    // columns are converted.
    if (described.size() != 3) throw py::value_error("a column is (name, numbers, integers) or (name, codes, cells)");
    FrameColumn column;
    column.name = described[0].cast<std::string>();
    // The type of the third item tells the two forms apart: a Python bool marks a column of
    // numbers, anything else is taken as the list of cells. The bool's value then only picks the
    // NumberText.
    if (py::isinstance<py::bool_>(described[2])) {
        // With c_style and forcecast pybind11 gives one contiguous run of doubles, converting or
        // copying an array of another type or layout, so the pointer range below covers the
        // elements in order. The vector copies them before `numbers` goes away.
        const auto numbers = described[1].cast<py::array_t<double, py::array::c_style | py::array::forcecast>>();
        column.values = NumberColumn{std::vector<double>(numbers.data(), numbers.data() + numbers.size()),
                                     described[2].cast<bool>() ? NumberText::integer : NumberText::python_float};
        return column;
    }
    const auto codes = described[1].cast<py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>>();
    CodedColumn coded;
    // Cells keep their positions, because the codes are indexes into this list, and they are read
    // first because the check of the codes needs their count.
    for (const py::handle cell : described[2].cast<py::list>()) {
        const py::tuple pair = cell.cast<py::tuple>();
        coded.cells.push_back({pair[0].cast<std::string>(), pair[1].cast<std::optional<double>>()});
    }
    coded.codes.reserve(static_cast<std::size_t>(codes.size()));
    for (py::ssize_t i = 0; i < codes.size(); ++i) {
        const std::int64_t code = codes.data()[i];
        // The sign is tested before the cast, which would turn a negative code into a huge index.
        // With two cells, codes 0 and 1 are kept, -1 becomes nullopt and 2 raises ValueError; with
        // no cells only negative codes pass.
        if (code >= 0 && static_cast<std::size_t>(code) >= coded.cells.size())
            throw py::value_error("a column's code refers to no cell");
        coded.codes.push_back(code < 0 ? std::nullopt : std::optional(static_cast<std::size_t>(code)));
    }
    column.values = std::move(coded);
    return column;
}

InputBatch read_path(const std::string& path, const std::vector<std::pair<std::string, std::string>>& columns,
                     bool decimal_comma, const std::optional<std::string>& sheet,
                     const std::optional<std::string>& family_column) {
    const InputOptions options = input_options(columns, decimal_comma, sheet, family_column);
    InputBatch batch;
    {
        // The path and the options are C++ values by now, so this block needs no Python object.
        // The closing brace takes the lock back, also when the reading throws; `batch` is declared
        // outside so that it outlives the block.
        py::gil_scoped_release unlocked;
        batch.data_sets = read_input_file(path, options);
    }
    // Asked before the families, so that where both checks would fail, the failure of the whole
    // input is the one raised.
    if (const std::optional<std::string> failure = whole_input_failure(batch.data_sets))
        throw py::value_error(*failure);
    if (const std::optional<std::string> failure = missing_family_failure(batch.data_sets, options))
        throw py::value_error(*failure);
    return batch;
}

InputBatch read_columns(const std::string& name, const py::list& specs,
                        const std::vector<std::pair<std::string, std::string>>& columns, bool decimal_comma,
                        const std::optional<std::string>& family_column) {
    std::vector<FrameColumn> frame;
    for (const py::handle described : specs) frame.push_back(frame_column(described.cast<py::tuple>()));
    // All columns are measured against the first. An empty frame skips the loop, so front() is
    // never called on it.
    for (const FrameColumn& column : frame)
        if (row_count(column) != row_count(frame.front()))
            throw py::value_error("the columns are not all of one length");
    // Columns in memory have no workbook sheet to choose, hence the nullopt.
    const InputOptions options = input_options(columns, decimal_comma, std::nullopt, family_column);
    FrameRead read;
    {
        py::gil_scoped_release unlocked;
        read = read_frame(name, frame, options);
    }
    // A header error fails the whole call, and the data sets read beside it are dropped.
    if (read.header_error) throw py::value_error(*read.header_error);
    return {std::move(read.data_sets)};
}

// One name for each data set in the batch's order, repeated names included, so a position here is
// a position in data_sets.
std::vector<std::string> input_names(const InputBatch& batch) {
    std::vector<std::string> names;
    for (const InputDataSet& set : batch.data_sets) names.push_back(set.name);
    return names;
}

// Each data set's family as the column of the families names it.
std::vector<std::optional<std::string>> input_families(const InputBatch& batch) {
    return data_set_families(batch.data_sets);
}

// The families of the package's `compare`: "all", every data set in one, or
// "values", one of each value of `values` (a data set's, in input order;
// None is no family).
std::vector<ComparedFamily> compared_families(const std::string& compare,
                                              const std::vector<std::optional<std::string>>& values,
                                              std::size_t data_sets) {
    // Tested first because the choice below takes whatever is not "all" as by value; a misspelt
    // word would otherwise be compared by value. None does not reach this point, as module_request
    // calls here only when `compare` is given.
    if (compare != "all" && compare != "values") throw py::value_error("compare: expected 'all' or 'values'");
    std::optional<std::vector<ComparedFamily>> families =
        requested_families(compare == "all" ? FamilyRule::all : FamilyRule::by_value, values, data_sets);
    if (!families) throw py::value_error("a family is wanted for each data set");
    return std::move(*families);
}

// The analysis's request from the package's arguments; a choice the command
// refuses raises ValueError with its reason.
ModuleRequest module_request(double level, bool intervals, int bootstrap, std::uint64_t seed, int threads,
                             const std::optional<std::pair<double, double>>& start,
                             const std::optional<std::vector<std::string>>& share, bool pairwise,
                             const std::optional<std::string>& compare,
                             const std::vector<std::optional<std::string>>& family_values, std::size_t data_sets) {
    // The plain options are copied in unchecked and judged together by request_error at the end,
    // so a request is returned only once it has passed. Without `compare`, the arguments share,
    // pairwise, family_values and data_sets are not looked at.
    ModuleRequest request;
    request.options.level = level;
    request.options.intervals = intervals;
    request.options.bootstrap = bootstrap;
    request.options.seed = seed;
    if (start) request.options.start = UserStart{start->first, start->second};
    request.threads = threads;
    if (compare) {
        // Only None stands for the default three. An empty list stays empty and leaves the
        // comparison without hypotheses when request_error sees it.
        const std::vector<std::string> listed_share = share.value_or(std::vector<std::string>{"K", "P", "curve"});
        ComparisonRequest comparison;
        // The loop below appends, so any hypotheses a new ComparisonRequest starts with have to go
        // first, or they would be requested as well.
        comparison.hypotheses.clear();
        std::string listed;
        // The whole list is joined before any item is looked up, so that the message can quote all
        // of it: K and X give "found 'K,X'", not just the X that failed.
        for (const std::string& item : listed_share) {
            if (!listed.empty()) listed += ",";
            listed += item;
        }
        for (const std::string& item : listed_share) {
            const std::optional<Hypothesis> hypothesis = hypothesis_named(item);
            if (!hypothesis)
                throw py::value_error("share: expected a list of A, B, K, P and curve separated by commas, found '" +
                                      listed + "'");
            comparison.hypotheses.push_back(*hypothesis);
        }
        comparison.pairwise = pairwise;
        comparison.families = compared_families(*compare, family_values, data_sets);
        request.comparison = std::move(comparison);
    }
    // Runs last because it needs the finished request, comparison included. The message opens with
    // the argument's name, as in "argument: reason".
    if (const std::optional<RequestError> error = request_error(request))
        throw py::value_error(error->argument + ": " + error->reason);
    return request;
}

ModuleFit fit_batch(const InputBatch& batch, const ModuleRequest& request) {
    // The guard lasts to the end of the function, so the lock stays free for the whole run and is
    // back before pybind11 wraps the result or turns an exception into a Python one.
    py::gil_scoped_release unlocked;
    return run_module_fit(batch.data_sets, request);
}

std::string figure_svg(const ModuleFit& fit, std::size_t index, bool log_x, const std::optional<std::string>& x_label,
                       const std::optional<std::string>& y_label) {
    // With three data sets, indexes 0 to 2 are accepted and 3 raises IndexError; a result without
    // data sets refuses every index.
    if (index >= fit.fits.size()) throw py::index_error("no such data set");
    FigureOptions options;
    // A label left as None keeps the default of FigureOptions, whereas an empty string replaces
    // it.
    if (x_label) options.x_label = *x_label;
    if (y_label) options.y_label = *y_label;
    options.log_x = log_x;
    // Taken from the request the fit was run with, not from the caller, so the figure cannot be
    // asked for at another level than the analysis.
    options.level = fit.request.options.level;
    py::gil_scoped_release unlocked;
    return fit_figure_svg(fit.fits[index], options);
}

}  // namespace

}  // namespace tarnek

// The classes are registered before the functions that take or return them, so that the signatures
// pybind11 puts in the docstrings show their Python names.
PYBIND11_MODULE(_tarnek, module) {
    using namespace tarnek;
    module.doc() = "The reading, analysis and outputs of tarnek-fit, for the package tarnek.";
    module.attr("version") = std::string(fit_version());

    py::class_<InputBatch>(module, "InputBatch")
        .def_property_readonly("names", &input_names)
        .def_property_readonly("families", &input_families);
    // Has no constructor or members in Python: `request` makes one, after its checks, and `fit`
    // takes it.
    py::class_<ModuleRequest>(module, "Request");
    py::class_<ModuleFit>(module, "Results")
        .def_property_readonly("names",
                               [](const ModuleFit& fit) {
                                   std::vector<std::string> names;
                                   for (const DataSetFit& set : fit.fits) names.push_back(set.name);
                                   return names;
                               })
        .def(
            "json",
            [](const ModuleFit& fit) {
                std::string text;
                {
                    // Only the building of the text runs without the lock. pybind11 makes the
                    // Python string from the returned text, and by then the lock is held again.
                    py::gil_scoped_release unlocked;
                    text = module_json(fit);
                }
                return text;
            },
            "The document tarnek-fit --json writes.")
        .def(
            "curves_csv",
            [](const ModuleFit& fit) {
                std::string text;
                {
                    py::gil_scoped_release unlocked;
                    text = module_curves_csv(fit);
                }
                return text;
            },
            "What tarnek-fit --curves-csv writes.")
        .def("figure_svg", &figure_svg, py::arg("index"), py::arg("log_x") = false, py::arg("x_label") = py::none(),
             py::arg("y_label") = py::none(), "The figure tarnek-fit --plots draws of the data set at `index`.");

    module.def("read_path", &read_path, py::arg("path"), py::arg("columns"), py::arg("decimal_comma"), py::arg("sheet"),
               py::arg("family_column") = py::none(), "Reads a file as tarnek-fit reads it.");
    module.def("read_columns", &read_columns, py::arg("name"), py::arg("specs"), py::arg("columns"),
               py::arg("decimal_comma"), py::arg("family_column") = py::none(),
               "Reads a table's columns as tarnek-fit reads a CSV file of it.");
    // pybind11 matches these names to module_request's parameters by position, so both lists must
    // change together. None has a default, so a caller must pass all eleven.
    module.def("request", &module_request, py::arg("level"), py::arg("intervals"), py::arg("bootstrap"),
               py::arg("seed"), py::arg("threads"), py::arg("start"), py::arg("share"), py::arg("pairwise"),
               py::arg("compare"), py::arg("family_values"), py::arg("data_sets"),
               "Checks the analysis's options as tarnek-fit does; `compare` is None, 'all' or 'values' (one "
               "family of each of `family_values`, a data set's each).");
    module.def("fit", &fit_batch, py::arg("batch"), py::arg("request"),
               "Analyses the data sets on tarnek-fit's parallel batch.");
}
