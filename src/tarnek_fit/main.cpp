/*
 * Hands the command line to run_fit and returns its status.
 */
#include "tarnek_fit/command_line/run_fit.hpp"

int main(int argc, char** argv) { return tarnek::run_fit(argc, argv); }
