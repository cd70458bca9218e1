#include "platform/sg/Transform.h"

#include <algorithm>
#include <cmath>

namespace tonvaro::sg {

Transform Transform::rotation(double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

Rect Transform::applyToRect(const Rect& r) const {
    if (r.isEmpty()) return {};
    Point corners[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                        apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<Transform> Transform::inverted() const {
    double det = a_ * d_ - b_ * c_;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    double ia = d_ / det, ib = -b_ / det, ic = -c_ / det, id = a_ / det;
    return Transform(ia, ib, ic, id, -(ia * tx_ + ic * ty_), -(ib * tx_ + id * ty_));
}

Transform operator*(const Transform& o, const Transform& i) {
    return {o.a_ * i.a_ + o.c_ * i.b_, o.b_ * i.a_ + o.d_ * i.b_,
            o.a_ * i.c_ + o.c_ * i.d_, o.b_ * i.c_ + o.d_ * i.d_,
            o.a_ * i.tx_ + o.c_ * i.ty_ + o.tx_, o.b_ * i.tx_ + o.d_ * i.ty_ + o.ty_};
}

}  // namespace tonvaro::sg
