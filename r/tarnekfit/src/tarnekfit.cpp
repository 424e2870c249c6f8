// The package's entry points: reading an input, the analysis and the
// command's outputs. A refusal comes back as a message in the result (its
// `error`), which the R code raises as a condition of its own class; no
// R error is raised from here.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <Rcpp.h>

#include "frame_columns.h"
#include "interruptible_fit.h"
#include "json_tables.h"
#include "tarnek_fit/command_line/version.hpp"
#include "tarnek_fit/in_process/frame_table.hpp"
#include "tarnek_fit/in_process/input_failure.hpp"
#include "tarnek_fit/in_process/module_families.hpp"
#include "tarnek_fit/in_process/module_fit.hpp"
#include "tarnek_fit/input/read_input.hpp"

namespace {

using Batch = std::vector<tarnek::InputDataSet>;

// (column, name) pairs of --columns, from a named character vector, and
// the column of the families as --compare-by names it.
tarnek::InputOptions input_options(const Rcpp::CharacterVector& aliases, bool decimal_comma,
                                   const std::optional<std::string>& sheet,
                                   const std::optional<std::string>& family_column) {
    tarnek::InputOptions options;
    // An empty vector need not carry names, so it stands in for its own names; the loop below then
    // runs zero times and no column is renamed.
    const Rcpp::CharacterVector columns = aliases.size() ? Rcpp::CharacterVector(aliases.names()) : aliases;
    // The name comes first in each pair and the element second: c(conc = "S") gives {"conc", "S"}.
    // Both are read at the same index, so their order in R is kept.
    for (R_xlen_t i = 0; i < aliases.size(); ++i)
        options.columns.push_back({Rcpp::as<std::string>(columns[i]), Rcpp::as<std::string>(aliases[i])});
    options.decimal_comma = decimal_comma;
    options.sheet = sheet;
    options.family_column = family_column;
    return options;
}

// R's NULL becomes an empty optional; an empty string is still a given value and is passed on as
// one.
std::optional<std::string> optional_text(const Rcpp::Nullable<std::string>& text) {
    if (text.isNull()) return std::nullopt;
    return Rcpp::as<std::string>(text.get());
}

// Each data set's family, NA when it is in none.
Rcpp::CharacterVector family_values(const Batch& read) {
    // The families come in the order of the data sets, so an element here belongs to the data set
    // at the same place in the names that batch_result builds.
    const std::vector<std::optional<std::string>> families = tarnek::data_set_families(read);
    Rcpp::CharacterVector values(families.size());
    // The bytes are marked as UTF-8 when each string is made; without the mark R would take them
    // to be in the session's native encoding. NA_STRING is R's missing string, distinct from the
    // text "NA".
    for (std::size_t i = 0; i < families.size(); ++i)
        values[i] = families[i] ? Rf_mkCharCE(families[i]->c_str(), CE_UTF8) : NA_STRING;
    return values;
}

// A refusal has a NULL value and a message, a success has a NULL error, so the caller tells them
// apart by looking at `error` alone.
Rcpp::List refused(const std::string& message) {
    return Rcpp::List::create(Rcpp::Named("value") = R_NilValue, Rcpp::Named("error") = message);
}

// Takes the batch by value and hands it to R as an external pointer, which tf_fit later receives
// back as `batch`.
Rcpp::List batch_result(Batch read) {
    Rcpp::CharacterVector names(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) names[i] = Rf_mkCharCE(read[i].name.c_str(), CE_UTF8);
    Rcpp::CharacterVector families = family_values(read);
    // The names and families must be taken before this line, since the move empties `read`. The
    // `true` registers a finaliser, so the batch belongs to R and is deleted when the pointer is
    // garbage collected.
    Rcpp::XPtr<Batch> batch(new Batch(std::move(read)), true);
    return Rcpp::List::create(Rcpp::Named("value") = batch, Rcpp::Named("names") = names,
                              Rcpp::Named("families") = families, Rcpp::Named("error") = R_NilValue);
}

const tarnek::ModuleFit& fit_of(SEXP fit) {
    // R restores a saved external pointer with a null address, which is how a fit read back from a
    // file is recognised. The check covers the kind of object and its address, not the type behind
    // it, so callers must pass the `value` that tf_fit returned. The reference holds as long as R
    // keeps that pointer.
    if (TYPEOF(fit) != EXTPTRSXP || R_ExternalPtrAddr(fit) == nullptr)
        throw Rcpp::exception("the fit's results are gone (a fit read back from a file keeps only its tables)", false);
    return *static_cast<tarnek::ModuleFit*>(R_ExternalPtrAddr(fit));
}

}  // namespace

// [[Rcpp::export]]
std::string tf_version() { return std::string(tarnek::fit_version()); }

// [[Rcpp::export]]
Rcpp::List tf_read_path(std::string path, Rcpp::CharacterVector aliases, bool decimal_comma,
                        Rcpp::Nullable<std::string> sheet, Rcpp::Nullable<std::string> family_column) {
    const tarnek::InputOptions options =
        input_options(aliases, decimal_comma, optional_text(sheet), optional_text(family_column));
    Batch read = tarnek::read_input_file(path, options);
    // The failure of the input as a whole is asked for first, so it is the one reported when a
    // family is missing too.
    if (const std::optional<std::string> failure = tarnek::whole_input_failure(read)) return refused(*failure);
    if (const std::optional<std::string> failure = tarnek::missing_family_failure(read, options))
        return refused(*failure);
    return batch_result(std::move(read));
}

// [[Rcpp::export]]
Rcpp::List tf_read_frame(std::string name, Rcpp::List frame, Rcpp::CharacterVector aliases, bool decimal_comma,
                         Rcpp::Nullable<std::string> family_column) {
    const std::vector<tarnek::FrameColumn> columns = tarnekfit::frame_columns(frame);
    // Each column is measured against the first: lengths 3, 3 and 2 are refused at the third. With
    // no columns the body never runs, so front() is not called on an empty vector.
    for (const tarnek::FrameColumn& column : columns)
        if (tarnek::row_count(column) != tarnek::row_count(columns.front()))
            return refused("the columns are not all of one length");
    // A data frame has no sheets, so that option stays unset; the other options are built as for a
    // file.
    tarnek::FrameRead read = tarnek::read_frame(
        name, columns, input_options(aliases, decimal_comma, std::nullopt, optional_text(family_column)));
    if (read.header_error) return refused(*read.header_error);
    return batch_result(std::move(read.data_sets));
}

// [[Rcpp::export]]
Rcpp::List tf_fit(SEXP batch, double level, bool intervals, int bootstrap, std::string seed, int threads,
                  Rcpp::Nullable<Rcpp::NumericVector> start, Rcpp::Nullable<Rcpp::CharacterVector> share, bool pairwise,
                  Rcpp::Nullable<std::string> compare, Rcpp::CharacterVector family_values) {
    // The temporary XPtr ends with this statement, but the reference stays good: the argument
    // `batch` keeps the R object, and so the data sets, alive throughout the call.
    const Batch& inputs = *Rcpp::XPtr<Batch>(batch);
    tarnek::ModuleRequest request;
    request.options.level = level;
    request.options.intervals = intervals;
    request.options.bootstrap = bootstrap;
    // The seed travels as text because an R double holds whole numbers exactly only up to 2^53.
    // The whole text must be consumed: "12x" stops at the x and is refused, as are an empty text,
    // "-1" and a number beyond 64 bits.
    std::uint64_t seed_value = 0;
    const auto parsed = std::from_chars(seed.data(), seed.data() + seed.size(), seed_value);
    if (parsed.ec != std::errc() || parsed.ptr != seed.data() + seed.size())
        return refused("seed: expected a whole number from 0 to 2^64 - 1, found " + seed);
    request.options.seed = seed_value;
    if (start.isNotNull()) {
        const Rcpp::NumericVector pair(start.get());
        request.options.start = tarnek::UserStart{pair[0], pair[1]};
    }
    request.threads = threads;
    // Without `share` the request carries no comparison, and `pairwise`, `compare` and
    // `family_values` are not looked at.
    if (share.isNotNull()) {
        const Rcpp::CharacterVector items(share.get());
        tarnek::ComparisonRequest comparison;
        // Whatever hypotheses a new request starts with are dropped, so that it holds just those
        // listed by the caller.
        comparison.hypotheses.clear();
        std::string listed;
        // The list is joined before any item is checked, so that the message can show all of it:
        // c("A", "X", "B") is refused at X, yet the message quotes 'A,X,B'.
        for (R_xlen_t i = 0; i < items.size(); ++i) {
            if (!listed.empty()) listed += ",";
            listed += Rcpp::as<std::string>(items[i]);
        }
        for (R_xlen_t i = 0; i < items.size(); ++i) {
            const std::optional<tarnek::Hypothesis> hypothesis =
                tarnek::hypothesis_named(Rcpp::as<std::string>(items[i]));
            if (!hypothesis) {
                std::string message = "share: expected a list of A, B, K, P and curve separated by commas, found '";
                message += listed;
                message += "'";
                return refused(message);
            }
            comparison.hypotheses.push_back(*hypothesis);
        }
        comparison.pairwise = pairwise;
        // "all": every data set in one family; "values": one family of each
        // of `family_values`, a data set's each (NA: in none).
        const std::string rule = compare.isNull() ? std::string("all") : Rcpp::as<std::string>(compare.get());
        if (rule != "all" && rule != "values") return refused("compare_by: expected 'all' or 'values'");
        std::vector<std::optional<std::string>> values;
        values.reserve(static_cast<std::size_t>(family_values.size()));
        for (R_xlen_t i = 0; i < family_values.size(); ++i) {
            // R keeps a single NA_STRING object, so comparing pointers finds a missing value,
            // while a family really called "NA" remains a family.
            const SEXP value = STRING_ELT(family_values, i);
            values.push_back(value == NA_STRING ? std::nullopt
                                                : std::optional<std::string>(Rf_translateCharUTF8(value)));
        }
        // The number of data sets goes along with the values so that the two can be matched; an
        // empty result becomes a refusal, and must be caught before the move below dereferences
        // it.
        std::optional<std::vector<tarnek::ComparedFamily>> families = tarnek::requested_families(
            rule == "all" ? tarnek::FamilyRule::all : tarnek::FamilyRule::by_value, values, inputs.size());
        if (!families) return refused("compare_by: a family is wanted for each data set");
        comparison.families = std::move(*families);
        request.comparison = std::move(comparison);
    }
    // The completed request is checked before the fit starts, so a bad setting comes back as a
    // refusal naming its argument, without the cost of fitting.
    if (const std::optional<tarnek::RequestError> error = tarnek::request_error(request))
        return refused(error->argument + ": " + error->reason);
    // The results move to the heap under an external pointer with a finaliser, so R owns them;
    // fit_of turns the pointer back into a reference for the output functions.
    Rcpp::XPtr<tarnek::ModuleFit> fit(new tarnek::ModuleFit(tarnekfit::interruptible_fit(inputs, request)), true);
    return Rcpp::List::create(Rcpp::Named("value") = fit, Rcpp::Named("error") = R_NilValue);
}

// [[Rcpp::export]]
Rcpp::CharacterVector tf_failures(SEXP fit) {
    const tarnek::ModuleFit& results = fit_of(fit);
    Rcpp::CharacterVector errors(results.fits.size());
    // One element per fit, in order: NA for a fit that succeeded. The error text is dereferenced
    // only after failed() says so.
    for (std::size_t i = 0; i < results.fits.size(); ++i)
        errors[i] = results.fits[i].failed() ? Rf_mkCharCE(results.fits[i].error->c_str(), CE_UTF8) : NA_STRING;
    return errors;
}

// [[Rcpp::export]]
Rcpp::String tf_json(SEXP fit) {
    // The text is marked as UTF-8 before it reaches R, for the same reason as the names of a
    // batch.
    Rcpp::String text(tarnek::module_json(fit_of(fit)));
    text.set_encoding(CE_UTF8);
    return text;
}

// [[Rcpp::export]]
Rcpp::List tf_tables(SEXP fit) { return tarnekfit::json_tables(fit_of(fit)); }

// [[Rcpp::export]]
Rcpp::List tf_curves(SEXP fit) { return tarnekfit::curves_table(tarnek::module_curves_csv(fit_of(fit))); }

// The curves of one data set, by its place counted from 1.
// [[Rcpp::export]]
Rcpp::List tf_data_set_curves(SEXP fit, int data_set) {
    const tarnek::ModuleFit& results = fit_of(fit);
    // The test for values below 1 comes before the cast, since 0 would pass the size test and then
    // give the index -1. With 3 fits, 1 to 3 are accepted and become the indices 0 to 2.
    if (data_set < 1 || static_cast<std::size_t>(data_set) > results.fits.size())
        throw Rcpp::exception("no such data set", false);
    return tarnekfit::curves_table(tarnek::module_curves_csv(results, static_cast<std::size_t>(data_set - 1)));
}
