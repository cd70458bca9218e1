#include "platform/sg/XlibWindowPresenter.h"

#include <X11/Xlib.h>
#include <cairo-xlib.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace tonvaro::sg {

std::unique_ptr<XlibWindowPresenter> XlibWindowPresenter::create(SDL_Window* window, double scale) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return nullptr;
    cairo_surface_t* surface = cairo_xlib_surface_create(display, info.info.x11.window, attributes.visual,
                                                         attributes.width, attributes.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::unique_ptr<XlibWindowPresenter>(
        new XlibWindowPresenter(display, surface, scale, attributes.width, attributes.height));
}

XlibWindowPresenter::XlibWindowPresenter(Display* display, cairo_surface_t* surface, double scale, int width,
                                         int height)
    : display_(display), surface_(surface), scale_(scale), width_(width), height_(height) {}

// The surface goes, not cairo's data for the display: SDL's connection
// outlives this window (another may open on it), and cairo lets that data
// go itself when the connection closes.
XlibWindowPresenter::~XlibWindowPresenter() { cairo_surface_destroy(surface_); }

void XlibWindowPresenter::show(const Image& image, const cairo_region_t* damage) {
    cairo_t* cr = cairo_create(surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_scale(cr, scale_, scale_);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    // Whole window pixels, one rectangle at a time: each is one plain copy.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    for (int i = 0, n = cairo_region_num_rectangles(damage); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(damage, i, &r);
        const cairo_rectangle_int_t to = windowRectangle(r, scale_);
        cairo_rectangle(cr, to.x / scale_, to.y / scale_, to.width / scale_, to.height / scale_);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    XFlush(display_);
}

Image XlibWindowPresenter::screenshot() const {
    Image shot(width_, height_);
    cairo_t* cr = cairo_create(shot.surface());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(shot.surface());
    return shot;
}

}  // namespace tonvaro::sg
