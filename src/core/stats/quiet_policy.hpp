#pragma once

#include <boost/math/policies/policy.hpp>

namespace tarnek {

// Boost.Math reports trouble by throwing unless told otherwise. The statistics
// here are fed from fitted data that may be degenerate, and an exception from
// deep inside a distribution would abandon a whole analysis, so every error
// class is silenced: the routines check their own arguments and a silenced
// error surfaces as a not-a-number or an infinity instead.
using QuietPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::denorm_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
    boost::math::policies::indeterminate_result_error<boost::math::policies::ignore_error>,
    // Integer-valued arguments stay real: no rounding of quantiles.
    boost::math::policies::discrete_quantile<boost::math::policies::real>>;

}  // namespace tarnek
