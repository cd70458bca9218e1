#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <lv2/ui/ui.h>

#include "platform/sg/Clock.h"
#include "platform/sg/Geometry.h"

typedef struct _XDisplay Display;
union _XEvent;
typedef struct _cairo_surface cairo_surface_t;

namespace tonvaro {
class AudioUnitViewController;
class TonvaroAudioUnit;
}  // namespace tonvaro

namespace tonvaro::lv2 {

// The front panel embedded in an LV2 host's window: an X11 child window of
// the host's parent window, on a display connection of its own, that shows
// the view controller's scene drawn with cairo. Mouse buttons become touches
// (see SceneView), the window follows the parent's size, and the host's
// idle calls run the frame loop (60 frames a second, whatever the idle rate).
// A run of resizes shows the panel it has fitted into each new size at once,
// and builds the panel for a new shape only once the size has stayed put
// for a moment, then shows it in one paint. Main thread only (the host's UI
// thread).
class Lv2PanelWindow {
public:
    // The window's size until the host gives another: the whole 512 × 358
    // point panel at two pixels a point, with nothing to scroll.
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 716;
    // The parent's sizes below this are not followed.
    static constexpr int kMinimumSide = 64;
    // How long a new size must stay before the panel is built for its shape.
    static constexpr double kSettleSeconds = 0.25;

    // Opens the window inside `parent` and shows the panel of `unit`; null,
    // with the reason in `error`, when the display cannot be opened.
    // `hostResize` (may be null) is told the window's size.
    static std::unique_ptr<Lv2PanelWindow> open(unsigned long parent, std::shared_ptr<TonvaroAudioUnit> unit,
                                                const LV2UI_Resize* hostResize,
                                                std::shared_ptr<sg::Clock> clock, std::string* error);
    ~Lv2PanelWindow();
    Lv2PanelWindow(const Lv2PanelWindow&) = delete;
    Lv2PanelWindow& operator=(const Lv2PanelWindow&) = delete;

    unsigned long window() const { return window_; }
    AudioUnitViewController& controller() { return *controller_; }

    // One turn of the UI: pending window events, due frames, drawing.
    // False once the window is gone (the host destroyed the window under it).
    bool idle();
    // The host's new size for the panel.
    void resize(int width, int height);

private:
    Lv2PanelWindow(Display* display, unsigned long parent, std::shared_ptr<sg::Clock> clock);
    void handlePendingEvents();
    bool typeIntoAlert(union _XEvent& event);
    void followSize(int width, int height);
    void layOutWhenSettled();
    void paint();

    Display* display_;
    unsigned long parent_;
    unsigned long window_ = 0;
    cairo_surface_t* surface_ = nullptr;
    std::shared_ptr<sg::Clock> clock_;
    std::unique_ptr<AudioUnitViewController> controller_;
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    // The size the view controller last laid the panel out for, and when
    // the window took a size that differs from it.
    sg::Size laidOut_{kDefaultWidth, kDefaultHeight};
    double sizeChangedAt_ = 0;
    bool destroyed_ = false;
};

}  // namespace tonvaro::lv2
