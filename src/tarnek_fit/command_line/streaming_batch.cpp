#include "tarnek_fit/command_line/streaming_batch.hpp"

#include <deque>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>

#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include "tarnek_fit/command_line/batch.hpp"

namespace tarnek {

namespace {

// A data set on its way through: cut from its file, then read, analysed and
// formatted.
struct InFlight {
    std::optional<DataSetToRead> input;
    std::string figure_stem;
    FormattedDataSet pieces;
    std::size_t index = 0;                   // in the batch, from 0
    std::optional<ComparisonMember> member;  // kept only for the comparisons
    // Asked of the source in the stage that reads it: the writing stage
    // runs beside that one, and must not ask it.
    std::optional<double> share_read;
    // The first pass over its file, when the data set stands only if that
    // pass passes (DataSetToRead::condition()).
    std::shared_ptr<const FirstPass> condition;
};

// Data sets in flight a thread: enough to keep every thread busy while the
// writer waits for the oldest, few enough that memory stays small.
constexpr std::size_t in_flight_per_thread = 4;

// The formatted data sets held, at most, while the first pass over their file
// runs: the bytes of their pieces, and how many. Past either, the writer
// waits for the pass.
constexpr std::size_t max_held_bytes = std::size_t{32} << 20;
constexpr std::size_t max_held = 4096;

std::size_t bytes_of(const FormattedDataSet& pieces) {
    return pieces.text.size() + pieces.json.size() + pieces.jsonl.size() + pieces.csv.size() + pieces.curves.size();
}

}  // namespace

void run_streaming_batch(DataSetSource& source, BatchOutputs& outputs, const FormatOptions& options, int threads,
                         const StreamProgress& progress) {
    tbb::task_arena arena(threads > 0 ? threads : tbb::task_arena::automatic);
    const std::size_t tokens = in_flight_per_thread * static_cast<std::size_t>(arena.max_concurrency());
    const bool members = outputs.keeps_members();
    // Stems are kept for the whole batch: only when there are figures to name.
    const bool figures = options.line->plots.has_value();
    const FitOptions& fit_options = options.line->options;
    std::size_t done = 0, read = 0;
    // The condition of the data sets cut last, and the place in the batch of
    // the first of them.
    std::shared_ptr<const FirstPass> conditional;
    std::size_t conditional_from = 0;

    // In input order: each data set cut from its file (its numbers are read
    // by the worker), its figures' names reserved.
    const auto cut = [&](tbb::flow_control& control) -> InFlight* {
        for (;;) {
            std::optional<DataSetToRead> input = source.next();
            if (!input) {
                control.stop();
                return nullptr;
            }
            std::shared_ptr<const FirstPass> condition = input->condition();
            if (condition != conditional) {
                // Data sets whose condition failed give their places in the
                // batch to those that come in their stead. The condition is
                // known once others follow.
                if (conditional && !conditional->passed()) read = conditional_from;
                conditional = condition;
                conditional_from = read;
            }
            // A figure is written by the worker, so its data set must stand
            // before it is analysed.
            if (figures && condition) {
                if (!condition->passed()) continue;
                condition.reset();
            }
            auto item = std::make_unique<InFlight>();
            // Names are reserved in input order, so that they do not depend on the threads.
            if (figures) item->figure_stem = outputs.reserve_figure_stem(input->name());
            item->index = read++;
            item->input = std::move(input);
            item->condition = std::move(condition);
            if (progress) item->share_read = source.fraction_done();
            return item.release();
        }
    };
    // In parallel: read, analysed, formatted for every output.
    const auto analyse = [&](InFlight* item) {
        InputDataSet input = std::move(*item->input).read();
        item->input.reset();
        DataSetFit fit = analyse_one(input, fit_options);
        if (members) item->member = comparison_member(fit, input.observations, std::move(input.family));
        input = InputDataSet{};
        try {
            item->pieces = format_data_set(fit, item->index, item->figure_stem, options);
        } catch (const std::bad_alloc&) {
            // The pieces of this one data set are lost; the batch goes on.
            item->pieces = FormattedDataSet{};
            item->pieces.failure = fit.name + ": out of memory while writing its results";
        }
        return item;
    };
    const auto put = [&](InFlight& item) {
        outputs.add(item.pieces, std::move(item.member));
        ++done;
        if (progress) progress(done, item.share_read);
    };
    // Data sets whose condition is not known yet, in input order: all of one
    // file, as the next file is opened only once its first pass has ended.
    std::deque<std::unique_ptr<InFlight>> held;
    std::size_t held_bytes = 0;
    // The held data sets whose condition is known are written, or dropped
    // when it failed; `wait`: waits until it is known.
    const auto settle = [&](bool wait) {
        while (!held.empty()) {
            const FirstPass& condition = *held.front()->condition;
            const std::optional<bool> passed = wait ? std::optional(condition.passed()) : condition.passed_yet();
            if (!passed) return;
            const std::unique_ptr<InFlight> item = std::move(held.front());
            held.pop_front();
            held_bytes -= bytes_of(item->pieces);
            if (*passed) put(*item);
        }
    };
    // In input order: written, or held until its condition is known.
    const auto write = [&](InFlight* item) -> InFlight* {
        settle(false);
        if (item->condition) {
            const std::optional<bool> passed = item->condition->passed_yet();
            if (!passed) {
                held_bytes += bytes_of(item->pieces);
                held.emplace_back(item);
                if (held_bytes > max_held_bytes || held.size() > max_held) settle(true);
                return nullptr;
            }
            if (!*passed) return item;  // it does not stand
        }
        // Those before it first.
        settle(true);
        put(*item);
        return item;
    };
    // In parallel: what was written is freed, not by the one writer.
    const auto release = [](InFlight* item) { delete item; };

    arena.execute([&] {
        tbb::parallel_pipeline(tokens,
                               tbb::make_filter<void, InFlight*>(tbb::filter_mode::serial_in_order, cut) &
                                   tbb::make_filter<InFlight*, InFlight*>(tbb::filter_mode::parallel, analyse) &
                                   tbb::make_filter<InFlight*, InFlight*>(tbb::filter_mode::serial_in_order, write) &
                                   tbb::make_filter<InFlight*, void>(tbb::filter_mode::parallel, release));
    });
    settle(true);
}

}  // namespace tarnek
