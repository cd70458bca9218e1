#pragma once

#include <memory>

#include "platform/sg/WindowPresenter.h"

struct SDL_Window;
struct _XDisplay;

namespace tonvaro::sg {

// Shows frames on an SDL window of the X11 video driver by drawing into the
// X window itself with cairo's Xlib backend. SDL's own framebuffer waits for
// the display server after every update (a round trip per frame); here a
// frame's small rectangles are written to the connection and sent on, so a
// window at rest wakes the server once a frame and waits for nothing.
class XlibWindowPresenter final : public WindowPresenter {
public:
    // Null when the window is not an X11 window.
    static std::unique_ptr<XlibWindowPresenter> create(SDL_Window* window, double scale);
    ~XlibWindowPresenter() override;
    XlibWindowPresenter(const XlibWindowPresenter&) = delete;
    XlibWindowPresenter& operator=(const XlibWindowPresenter&) = delete;

    void show(const Image& image, const cairo_region_t* damage) override;
    Image screenshot() const override;

private:
    XlibWindowPresenter(_XDisplay* display, cairo_surface_t* surface, double scale, int width, int height);

    _XDisplay* display_;
    cairo_surface_t* surface_;
    double scale_;
    int width_;
    int height_;
};

}  // namespace tonvaro::sg
