#pragma once

#include <optional>

#include <cairo.h>

#include "platform/sg/Geometry.h"

namespace tonvaro::sg {

// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
// `outer * inner` applies inner first, as matrix products do.
class Transform {
public:
    constexpr Transform() = default;
    constexpr Transform(double a, double b, double c, double d, double tx, double ty)
        : a_(a), b_(b), c_(c), d_(d), tx_(tx), ty_(ty) {}

    static Transform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by the given radians, y pointing up.
    static Transform rotation(double radians);

    Point apply(Point p) const { return {a_ * p.x + c_ * p.y + tx_, b_ * p.x + d_ * p.y + ty_}; }
    // The axis-aligned box around the transformed rectangle; empty stays empty.
    Rect applyToRect(const Rect& r) const;

    std::optional<Transform> inverted() const;

    friend Transform operator*(const Transform& outer, const Transform& inner);

    cairo_matrix_t toCairo() const { return {a_, b_, c_, d_, tx_, ty_}; }
    static Transform fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

    double a() const { return a_; }
    double b() const { return b_; }
    double c() const { return c_; }
    double d() const { return d_; }
    double tx() const { return tx_; }
    double ty() const { return ty_; }

private:
    double a_ = 1, b_ = 0, c_ = 0, d_ = 1, tx_ = 0, ty_ = 0;
};

}  // namespace tonvaro::sg
