#pragma once
// How the figures of tarnek-fit are labelled and scaled.

#include <string>

namespace tarnek {

struct FigureOptions {
    std::string x_label = "Substrate concentration";
    std::string y_label = "CH4 production rate";
    // A logarithmic concentration axis; zero concentrations are drawn at a
    // place of their own left of a break in it.
    bool log_x = false;
};

}  // namespace tarnek
