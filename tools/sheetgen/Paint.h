#pragma once

#include <cairo.h>

// Small drawing vocabulary shared by the frame families: colours, common
// paths and gradient fills. Coordinates are in points (see Canvas).
namespace tonvaro::sheetgen {

struct Rgba {
    double r = 1;
    double g = 1;
    double b = 1;
    double a = 1;

    Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

constexpr Rgba rgb8(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
constexpr Rgba grey(double v, double a = 1) { return {v, v, v, a}; }

inline constexpr Rgba kWhite = grey(1);
inline constexpr Rgba kBlack = grey(0);

void setSource(cairo_t* cr, Rgba colour);

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
void circlePath(cairo_t* cr, double cx, double cy, double radius);
void polygonPath(cairo_t* cr, const double* xy, int points);

// Fill the current path with a gradient from `top` at y0 to `bottom` at y1.
void fillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom, bool preserve = false);
// Fill the current path with a radial gradient from `inner` at the centre to
// `outer` at `radius`; the centre may be offset for a lit-from-above look.
void fillRadial(cairo_t* cr, double cx, double cy, double radius, Rgba inner, Rgba outer, bool preserve = false);

// Cairo's angle for a direction given in degrees clockwise from straight up.
double angleFromTop(double degrees);

// A straight line with round ends.
void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgba colour);

}  // namespace tonvaro::sheetgen
