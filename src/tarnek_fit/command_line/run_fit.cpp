#include "tarnek_fit/command_line/run_fit.hpp"

#include <csignal>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/text_io/write_all.hpp"
#include "tarnek_fit/command_line/batch_outputs.hpp"
#include "tarnek_fit/command_line/command_line.hpp"
#include "tarnek_fit/command_line/data_set_source.hpp"
#include "tarnek_fit/command_line/output_date.hpp"
#include "tarnek_fit/command_line/progress_bar.hpp"
#include "tarnek_fit/command_line/streaming_batch.hpp"
#include "tarnek_fit/reports/temporary_files.hpp"

namespace tarnek {

namespace {

void write_fd(int fd, const std::string& text) { (void)write_all(fd, text); }

// The figures' directory, made before any figure is written; false, said,
// when it cannot be.
bool make_figure_directory(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (!error) return true;
    write_fd(STDERR_FILENO, "tarnek-fit: " + dir + ": cannot create the directory: " + error.message() + "\n");
    return false;
}

}  // namespace

int run_fit(int argc, const char* const* argv) {
    const ParsedCommandLine parsed = parse_command_line(argc, argv);
    if (!parsed.command_line) {
        write_fd(parsed.exit_status == 0 ? STDOUT_FILENO : STDERR_FILENO, parsed.message);
        return parsed.exit_status;
    }
    CommandLine line = *parsed.command_line;
    // A reader of standard output that goes away is a failed write, said as
    // such, not a death by SIGPIPE; an interrupted run leaves no temporaries.
    std::signal(SIGPIPE, SIG_IGN);
    remove_temporary_files_on_signals();

    bool figures_ok = true;
    if (line.plots && !make_figure_directory(*line.plots)) {
        figures_ok = false;
        line.plots.reset();
    }
    BatchOutputs outputs(line);
    DataSetSource source(line.files, line.input, StreamStart::during_first_pass);
    // One date for every output that stamps one.
    const FormatOptions format{&line, output_date_from_environment()};
    {
        ProgressBar bar;
        run_streaming_batch(source, outputs, format, line.threads,
                            [&](std::size_t done, std::optional<double> share) { bar.update(done, share); });
    }
    const BatchOutputs::Finished finished = outputs.finish();
    return finished.any_failed || !finished.written || !figures_ok ? 1 : 0;
}

}  // namespace tarnek
