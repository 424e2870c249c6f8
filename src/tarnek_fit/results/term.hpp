#pragma once
// The four quantities model 2 estimates, and values kept one for each.

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace tarnek {

// The total production A, the plateau B and the half-saturation constant K
// of the labelled series' curve, and P = 100B/A, the share of the total that
// the labelled series reaches.
enum class Term { A, B, K, P };

// Every term, in the order the outputs list them.
inline constexpr std::array<Term, 4> all_terms{Term::A, Term::B, Term::K, Term::P};

// What the outputs call the term.
constexpr std::string_view name(Term term) {
    switch (term) {
        case Term::A:
            return "A";
        case Term::B:
            return "B";
        case Term::K:
            return "K";
        case Term::P:
            return "P";
    }
    return "";
}

// What the outputs call the initial slope B/K of the labelled series'
// curve, estimated besides the terms where K runs to infinity.
inline constexpr std::string_view initial_slope_name = "B/K";

// One T for each term, looked up by the term; iterates in the order of
// all_terms.
template <class T>
class PerTerm {
public:
    constexpr PerTerm() = default;
    constexpr PerTerm(T a, T b, T k, T p) : values_{std::move(a), std::move(b), std::move(k), std::move(p)} {}

    constexpr T& operator[](Term term) { return values_[index(term)]; }
    constexpr const T& operator[](Term term) const { return values_[index(term)]; }

    constexpr auto begin() { return values_.begin(); }
    constexpr auto end() { return values_.end(); }
    constexpr auto begin() const { return values_.begin(); }
    constexpr auto end() const { return values_.end(); }

private:
    static constexpr std::size_t index(Term term) { return static_cast<std::size_t>(term); }

    std::array<T, all_terms.size()> values_{};
};

}  // namespace tarnek
