#pragma once
// How a call of the minimiser ended: what happened, and why.

namespace tarnek {

enum class MinimiserEnd {
    // The search converged and, when it was asked for, the surface fit
    // completed: the point is the better of the final centroid and the
    // surface's minimum.
    converged,
    // Every step is 0: the start was evaluated once and nothing searched.
    nothing_varied,
    // A passing convergence test found the evaluations beyond max_evals: the
    // point is the centroid of the last simplex.
    evaluation_limit_passed,
    // The surface fit found its matrix of second derivatives not positive
    // semi-definite: the point is the search's centroid, and there is no
    // covariance.
    curvature_not_positive_semidefinite,
    // A vertex was still within min_rise of the minimum after its last
    // allowed push-out, so no surface was fitted: as for
    // curvature_not_positive_semidefinite.
    vertex_not_pushed_out,
    // The covariance could not be inverted into the information matrix: the
    // point and the covariance stand, the information matrix is what the
    // inversion left.
    covariance_not_positive_semidefinite,
    // Refused before any evaluation, the start returned without a value: no
    // coordinate, more than max_params, or not one step per coordinate.
    invalid_parameter_count,
    // Refused as above: check_every is below 1 (whatever the parameters).
    check_every_below_one,
};

// The end as the integer fault code the console run's warning shows: 0 when
// converged or nothing varied, 1 the evaluation limit, 2 the surface fit's
// failures, 3 the parameter count, 4 check_every; for the covariance, the
// fault code of its inversion.
int fault_code(MinimiserEnd end);

}  // namespace tarnek
