/*
 * Hands the command line to run_fit and returns its result as the exit status.
 */
#include "fit_cli/run_fit.hpp"

int main(int argc, char** argv) { return tarnek::run_fit(argc, argv); }
