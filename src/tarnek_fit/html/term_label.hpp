#pragma once
// What the report calls a term: P with its unit, beside the P-values of the
// tests.

#include <string>

#include "tarnek_fit/results/term.hpp"

namespace tarnek {

inline std::string term_label(Term term) { return term == Term::P ? "P (%)" : std::string(name(term)); }

}  // namespace tarnek
