/*
 * Hashes the data set, test and replicate into a pcg32 stream number, then builds uniform doubles
 * and pairs of normal deviates from the engine's outputs.
 */
#include "tarnek_fit/analysis/random_stream.hpp"

#include <cmath>
#include <numbers>

namespace tarnek {

namespace {

// FNV-1a over the name, then the test and the replicate mixed in by the
// splitmix64 finaliser: the stream selector of the generator.
std::uint64_t stream_of(std::string_view data_set, int test, int replicate) {
    std::uint64_t h = 1469598103934665603ULL;
    for (const char c : data_set) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    // Casting through uint32_t keeps a negative replicate from sign-extending over the test's
    // half: test 1, replicate 2 gives 0x0000000100000002.
    h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(test)) << 32) ^ static_cast<std::uint32_t>(replicate);
    h += 0x9E3779B97F4A7C15ULL;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
    return h ^ (h >> 31);
}

}  // namespace

RandomStream::RandomStream(std::uint64_t seed, std::string_view data_set, int test, int replicate)
    : engine_(seed, stream_of(data_set, test, replicate)) {}

double RandomStream::uniform() {
    const std::uint64_t high = engine_() >> 5;  // 27 bits
    const std::uint64_t low = engine_() >> 6;   // 26 bits
    // The added half makes the smallest result 2^-54, so normal() never takes log(0).
    return (static_cast<double>((high << 26) | low) + 0.5) * 0x1.0p-53;
}

double RandomStream::normal() {
    if (has_spare_) {
        has_spare_ = false;
        return spare_;
    }
    // The radius must be drawn before the angle, or the same seed gives different deviates.
    const double radius = std::sqrt(-2.0 * std::log(uniform()));
    const double angle = 2.0 * std::numbers::pi * uniform();
    spare_ = radius * std::sin(angle);
    has_spare_ = true;
    return radius * std::cos(angle);
}

}  // namespace tarnek
