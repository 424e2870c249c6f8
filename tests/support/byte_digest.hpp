#pragma once
// A short fingerprint of an output's bytes, for tests that pin an output
// byte for byte without keeping a copy of it in the repository.

#include <cstdint>
#include <string_view>

namespace tarnek::testing {

// 64-bit FNV-1a: any change of a byte changes it, as near as a test needs.
inline std::uint64_t byte_digest(std::string_view bytes) {
    std::uint64_t digest = 14695981039346656037u;
    for (const char c : bytes) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 1099511628211u;
    }
    return digest;
}

}  // namespace tarnek::testing
