#pragma once
// Simplex search with a quadratic surface fit about the minimum it finds.

#include <functional>
#include <span>

namespace tarnek {

class FormatWriter;
class RecordSink;

// The objective: receives the point (all n_params coordinates) and stores the
// value there.
using Objective = std::function<void(std::span<const double> point, double& value)>;

// Where the search writes its report records.
struct MinimiserReport {
    FormatWriter& writer;
    RecordSink& sink;
};

// The minimiser's capacity.
inline constexpr int max_params = 20;

// Minimises `objective` from `params`. The arguments, in order:
//   params        in: the start; out: the point returned
//   step          initial step of each parameter; 0 holds that parameter fixed
//   n_params      number of parameters, 1 to max_params
//   n_cov         number of packed covariance elements copied to cov_packed
//   f_min         out: the objective at the returned params
//   max_evals     limit on evaluations, examined at each convergence test
//   print_every   > 0: header and a progress record every print_every
//                 evaluations; 0: no progress records; < 0: no report at all
//   stop_tol      tolerance for the spread of the vertex values and the change
//                 of their mean
//   check_every   iterations between convergence tests, at least 1
//   fit_quadratic > 0: fit a quadratic surface after convergence
//   min_rise      smallest difference from f_min a vertex must show before the
//                 surface fit
//   cov_packed    out: the first n_cov packed elements of the covariance
//   objective     the function minimised
//   ifault        out: 0 success, 1 evaluation limit, 2 second derivatives not
//                 positive semi-definite, 3 n_params < 1, 4 check_every < 1,
//                 otherwise the fault code of inverting the covariance
// The report records go to `report`.
void minimise(std::span<double> params, std::span<const double> step, int n_params, int n_cov,
              double& f_min, int max_evals, int print_every, double stop_tol, int check_every,
              int fit_quadratic, double min_rise, std::span<double> cov_packed,
              const Objective& objective, int& ifault, const MinimiserReport& report);

}  // namespace tarnek
