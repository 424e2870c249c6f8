/*
 * Forms the information matrix of order 3 in the caller's storage and inverts it there, so
 * `covariance` holds the information first and the covariance afterwards. If the inversion reports
 * a nullity or a fault, a message goes to the screen and the run ends instead of returning.
 */
#include "models/model2_covariance.hpp"

#include <array>
#include <cstdint>

#include "models/model2_information.hpp"
#include "numeric/symmetric_inverse.hpp"
#include "runtime/run_time.hpp"

namespace tarnek {

namespace {

constexpr int log_channel = 4;  // "logfile.txt"

constexpr const char* singular_format =
    "(1x,'Nullity is ',i2, ' which is not zero so information',/,"
    "1x,'matrix is singular and standard errors are not available.',/, "
    "1x,'This should only happen for ill-conditioned or, more likely',/,"
    "1x,'small datasets.  Too few points for one of the types of ',/, "
    "1x,'methane production will make data set small in this sense.',/,"
    "1x,'The program now stops.')";

// A fault of the factorisation with no zero pivot (a clearly negative pivot, or
// a not-a-number entry) leaves a partial factor, not a covariance.
constexpr const char* not_semi_definite_format =
    "(1x,'The information matrix is not positive semi-definite,',/,"
    "1x,'so standard errors are not available.',/,"
    "1x,'The program now stops.')";

// Being noreturn, this relies on stop_run not coming back; the log is closed before the pause.
[[noreturn]] void end_without_standard_errors(RunTime& rt) {
    rt.close_channel(log_channel);
    rt.pause_run("");
    rt.stop_run("");
}

}  // namespace

void model2_covariance(RunTime& rt, const ObservationSet& data, std::span<double> covariance,
                       double b, double k, double v12, double v13) {
    model2_information(data, b, k, v12, v13, covariance);

    std::array<double, 3> work{};
    int nullity = 0;
    int ifault = 0;
    double rmax = 0.0;
    // Input and output share storage: order 3 packs into 3 * 4 / 2 = 6 elements, and `work` has
    // one double per row.
    symmetric_inverse(covariance, 3, covariance, work, nullity, ifault, rmax);

    // Nullity is tested before the fault code, so a singular matrix gets the message with its
    // count: rank 2 gives 3 - 2 = 1.
    if (nullity != 0) {
        rt.write_formatted(screen_channel, singular_format, {static_cast<std::int32_t>(nullity)});
        end_without_standard_errors(rt);
    }
    if (ifault != 0) {
        rt.write_formatted(screen_channel, not_semi_definite_format);
        end_without_standard_errors(rt);
    }
}

}  // namespace tarnek
