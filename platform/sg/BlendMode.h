#pragma once

#include <cairo.h>

namespace tonvaro::sg {

// How a node's pixels combine with what lies below.
enum class BlendMode {
    Alpha,     // source over
    Add,       // adds the colour weighted by its alpha (lights, glows)
    Replace,   // replaces what lies below, alpha included
    Multiply,
};

inline cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
        case BlendMode::Add: return CAIRO_OPERATOR_ADD;
        case BlendMode::Replace: return CAIRO_OPERATOR_SOURCE;
        case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Alpha: break;
    }
    return CAIRO_OPERATOR_OVER;
}

}  // namespace tonvaro::sg
