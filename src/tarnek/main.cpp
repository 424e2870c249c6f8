// The entry point: builds the real console and the run-time object, runs the
// analysis and returns the exit status with which the run ended.

#include "tarnek/run/run_analysis.hpp"
#include "tarnek/run_time/run_time.hpp"
#include "tarnek/terminal/posix_console.hpp"

int main() {
    tarnek::PosixConsole console;
    tarnek::RunTime rt(console);
    return rt.run(tarnek::run_analysis);
}
