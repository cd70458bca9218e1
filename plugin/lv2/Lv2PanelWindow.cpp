#include "plugin/lv2/Lv2PanelWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include "plugin/ui/AudioUnitViewController.h"
#include "plugin/ui/SceneView.h"

namespace tonvaro::lv2 {
namespace {

// While the panel talks to its display, errors on that connection (its
// window gone with the host's window under it, a parent that never
// existed) are ignored instead of ending the host; errors of other
// connections go on to the handler that was set before. Xlib reports an
// error while the connection reads, which only the panel's own calls do.
class PanelErrorTrap {
public:
    explicit PanelErrorTrap(Display* display) {
        display_ = display;
        previous_ = XSetErrorHandler(handle);
    }
    ~PanelErrorTrap() {
        XSetErrorHandler(previous_);
        display_ = nullptr;
    }
    PanelErrorTrap(const PanelErrorTrap&) = delete;
    PanelErrorTrap& operator=(const PanelErrorTrap&) = delete;

private:
    static int handle(Display* display, XErrorEvent* error) {
        if (display == display_) return 0;
        return previous_ ? previous_(display, error) : 0;
    }
    static inline Display* display_ = nullptr;
    static inline XErrorHandler previous_ = nullptr;
};

}  // namespace

std::unique_ptr<Lv2PanelWindow> Lv2PanelWindow::open(unsigned long parent, std::shared_ptr<TonvaroAudioUnit> unit,
                                                     const LV2UI_Resize* hostResize,
                                                     std::shared_ptr<sg::Clock> clock, std::string* error) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        if (error) *error = "cannot open the X display";
        return nullptr;
    }
    PanelErrorTrap trap(display);
    XWindowAttributes parentAttributes;
    if (!parent || !XGetWindowAttributes(display, parent, &parentAttributes)) {
        XSync(display, False);
        XCloseDisplay(display);
        if (error) *error = "the host's parent window does not exist";
        return nullptr;
    }
    std::unique_ptr<Lv2PanelWindow> window(new Lv2PanelWindow(display, parent, std::move(clock)));
    const unsigned long black = BlackPixel(display, DefaultScreen(display));
    window->window_ = XCreateSimpleWindow(display, parent, 0, 0, kDefaultWidth, kDefaultHeight, 0, black, black);
    // No background: the server leaves what the panel drew when the window
    // grows or is uncovered, instead of flashing black until the next paint.
    XSetWindowBackgroundPixmap(display, window->window_, None);
    XSelectInput(display, window->window_,
                 ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                     KeyPressMask);
    // The host sizes its window to fit the panel; its own resizes reach the
    // panel through the parent's size.
    XSelectInput(display, parent, StructureNotifyMask);
    XSizeHints hints{};
    hints.flags = PSize | PBaseSize;
    hints.width = hints.base_width = kDefaultWidth;
    hints.height = hints.base_height = kDefaultHeight;
    XSetWMNormalHints(display, window->window_, &hints);
    window->surface_ = cairo_xlib_surface_create(display, window->window_, parentAttributes.visual, kDefaultWidth,
                                                 kDefaultHeight);
    XMapRaised(display, window->window_);
    XSync(display, False);
    if (hostResize && hostResize->ui_resize) hostResize->ui_resize(hostResize->handle, kDefaultWidth, kDefaultHeight);

    auto& controller = *window->controller_;
    controller.setAudioUnit(std::move(unit));
    controller.viewDidLoad();
    controller.viewWillAppear();
    return window;
}

Lv2PanelWindow::Lv2PanelWindow(Display* display, unsigned long parent, std::shared_ptr<sg::Clock> clock)
    : display_(display),
      parent_(parent),
      clock_(std::move(clock)),
      controller_(std::make_unique<AudioUnitViewController>(sg::Size{kDefaultWidth, kDefaultHeight}, clock_)) {}

Lv2PanelWindow::~Lv2PanelWindow() {
    // The host may already have destroyed its parent window, and ours with it.
    PanelErrorTrap trap(display_);
    // The panel detaches from the unit before the window goes.
    controller_->viewDidDisappear();
    controller_.reset();
    if (surface_) {
        // cairo keeps data per display until its device is finished.
        cairo_device_t* device = cairo_device_reference(cairo_surface_get_device(surface_));
        cairo_surface_destroy(surface_);
        cairo_device_finish(device);
        cairo_device_destroy(device);
    }
    if (!destroyed_) XDestroyWindow(display_, window_);
    XSync(display_, False);
    XCloseDisplay(display_);
}

bool Lv2PanelWindow::idle() {
    PanelErrorTrap trap(display_);
    handlePendingEvents();
    if (destroyed_) return false;
    layOutWhenSettled();
    if (SceneView* view = controller_->skView(); view && view->advance()) {
        paint();
        XFlush(display_);
    }
    return true;
}

void Lv2PanelWindow::resize(int width, int height) {
    PanelErrorTrap trap(display_);
    if (!destroyed_ && width > 0 && height > 0) XResizeWindow(display_, window_, unsigned(width), unsigned(height));
    XSync(display_, False);
}

void Lv2PanelWindow::handlePendingEvents() {
    SceneView* view = controller_->skView();
    const double now = clock_->now();
    // Of a run of sizes within one turn only the last counts.
    int parentWidth = 0, parentHeight = 0, ownWidth = 0, ownHeight = 0;
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.xany.window == parent_) {
            // A host's container may pass through a token size while it
            // is laid out: the panel follows real sizes only.
            if (event.type == ConfigureNotify && event.xconfigure.width >= kMinimumSide &&
                event.xconfigure.height >= kMinimumSide) {
                parentWidth = event.xconfigure.width;
                parentHeight = event.xconfigure.height;
            }
            continue;
        }
        switch (event.type) {
            case DestroyNotify:
                if (event.xdestroywindow.window == window_) destroyed_ = true;
                break;
            case Expose:
                if (view) view->invalidate();
                break;
            case ConfigureNotify:
                ownWidth = event.xconfigure.width;
                ownHeight = event.xconfigure.height;
                break;
            case ButtonPress:
            case ButtonRelease: {
                if (!view || (event.xbutton.button != Button1 && event.xbutton.button != Button3)) break;
                const auto button = event.xbutton.button == Button1 ? SceneView::Button::Left : SceneView::Button::Right;
                if (event.type == ButtonPress) view->press(button, event.xbutton.x, event.xbutton.y, now);
                else view->release(button, event.xbutton.x, event.xbutton.y, now);
                break;
            }
            case MotionNotify:
                if (view) view->drag(event.xmotion.x, event.xmotion.y, now);
                break;
            case KeyPress:
                if (typeIntoAlert(event)) break;
                if (view && XLookupKeysym(&event.xkey, 0) == XK_h)
                    view->togglePinnedFinger(event.xkey.x, event.xkey.y, now);
                break;
            default: break;
        }
    }
    if (parentWidth > 0 && (parentWidth != width_ || parentHeight != height_)) resize(parentWidth, parentHeight);
    if (ownWidth > 0) followSize(ownWidth, ownHeight);
}

// Keys go to an open alert's text field first.
bool Lv2PanelWindow::typeIntoAlert(XEvent& event) {
    char text[32] = {};
    KeySym keysym = 0;
    const int length = XLookupString(&event.xkey, text, sizeof text - 1, &keysym, nullptr);
    switch (keysym) {
        case XK_BackSpace: return controller_->deleteBackward();
        case XK_Return:
        case XK_KP_Enter: return controller_->pressReturn();
        case XK_Escape: return controller_->pressEscape();
        default:
            return length > 0 && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7f &&
                   controller_->insertText(std::string(text, std::size_t(length)));
    }
}

// A new size shows the panel fitted into it at once (bars where the shape
// differs); the panel is laid out for it once the size has settled.
void Lv2PanelWindow::followSize(int width, int height) {
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
    width_ = width;
    height_ = height;
    cairo_xlib_surface_set_size(surface_, width, height);
    sizeChangedAt_ = clock_->now();
    if (SceneView* view = controller_->skView()) view->setFrame(sg::Size{double(width), double(height)});
}

// A new shape builds a new panel: done once per run of resizes, after it.
void Lv2PanelWindow::layOutWhenSettled() {
    const sg::Size size{double(width_), double(height_)};
    if (size == laidOut_ || clock_->now() - sizeChangedAt_ < kSettleSeconds) return;
    laidOut_ = size;
    controller_->viewWillLayoutSubviews(size);
}

void Lv2PanelWindow::paint() {
    cairo_t* cr = cairo_create(surface_);
    controller_->skView()->paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
}

}  // namespace tonvaro::lv2
