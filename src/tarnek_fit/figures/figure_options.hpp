#pragma once
// How the figures of tarnek-fit are labelled and scaled.

#include <string>

namespace tarnek {

struct FigureOptions {
    std::string x_label = "Substrate concentration";
    // CH4 with its subscript as one character, U+2084, which every renderer
    // sets as the font designs it and every editor keeps.
    std::string y_label = "CH\u2084 production rate";
    // A logarithmic concentration axis; zero concentrations are drawn at a
    // place of their own left of a break in it.
    bool log_x = false;
    // The level of the fitted curves' pointwise confidence bands: the
    // analysis's own (FitOptions::level), so that they agree with its
    // intervals.
    double level = 0.95;
};

}  // namespace tarnek
