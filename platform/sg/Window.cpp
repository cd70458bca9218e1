#include "platform/sg/Window.h"

#include <cmath>
#include <cstdlib>

#include <SDL2/SDL.h>

#include "platform/sg/Director.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "platform/sg/SdlWindowPresenter.h"
#include "platform/sg/TouchTracker.h"
#include "platform/sg/XlibWindowPresenter.h"

namespace tonvaro::sg {

namespace {
double seconds(uint32_t sdlTicks) { return sdlTicks / 1000.0; }

bool showsNothing(const std::string& driver) { return driver == "offscreen" || driver == "dummy" || driver == "evdev"; }

// Why SDL fell back to a driver that shows nothing: each driver that shows a
// window is started on its own to hear its own error. The X11 driver says
// only that it is "not available", so the display it was given is named.
std::string whyNoDisplay(const std::string& fallback) {
    std::string reasons;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string driver = SDL_GetVideoDriver(i);
        if (showsNothing(driver)) continue;
        if (SDL_VideoInit(driver.c_str()) == 0) {
            SDL_VideoQuit();
            if (const char* asked = std::getenv("SDL_VIDEODRIVER"); asked && *asked)
                return std::string("SDL_VIDEODRIVER asks for ") + asked;
            reasons += (reasons.empty() ? "" : "; ") + driver + ": the display refused at first and opened on a retry";
            continue;
        }
        std::string reason = driver + ": " + SDL_GetError();
        if (driver == "x11") {
            const char* display = std::getenv("DISPLAY");
            reason += display && *display ? std::string(" (the display \"") + display + "\" could not be opened)"
                                          : std::string(" (DISPLAY is not set)");
        }
        reasons += (reasons.empty() ? "" : "; ") + reason;
    }
    return "no display: " + (reasons.empty() ? "no video driver shows a window" : reasons) + "; SDL fell back to " +
           fallback;
}
}  // namespace

std::unique_ptr<Window> Window::open(Director& director, const Options& options, std::string* error) {
    if (!director.scene()) {
        if (error) *error = "no scene to show";
        return nullptr;
    }
    // Touches arrive as fingers; no synthetic mouse events for them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The scene is drawn in software already: the window's pixels go to the
    // display as they are, not through an OpenGL texture that a machine
    // without a graphics card would draw with a software rasteriser (most of
    // a core for an unchanging window).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Those pixels are true colours. Offered a DirectColor visual (as a
    // virtual display offers one), SDL would take it for its gamma ramps,
    // and pixels written without its colour map lose their blue. A user's
    // own setting of the variable stays.
    setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing.
    std::string driver = SDL_GetCurrentVideoDriver();
    if (showsNothing(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = whyNoDisplay(driver);
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(director, options));
    Size points = director.scene()->size();
    int width = int(std::lround(points.width * options.windowScale));
    int height = int(std::lround(points.height * options.windowScale));
    Uint32 flags = options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                       height, flags);
    if (!window->window_) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    if (!options.throughSdlRenderer && driver == "x11")
        window->presenter_ = XlibWindowPresenter::create(window->window_, options.windowScale);
    if (!window->presenter_)
        window->presenter_ = SdlWindowPresenter::create(window->window_, options.windowScale, error);
    if (!window->presenter_) return nullptr;
    window->syncScene();
    SDL_StartTextInput();  // typed characters arrive as text events
    return window;
}

Window::Window(Director& director, const Options& options) : director_(director), options_(options) {}

Window::~Window() {
    presenter_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Follows the director to a newly presented scene.
void Window::syncScene() {
    if (shownScene_ == director_.scene()) return;
    if (touches_) touches_->cancelAll();
    mouseFinger_.reset();
    rightFinger_.reset();
    pinnedFinger_.reset();
    touchFingers_.clear();
    shownScene_ = director_.scene();
    sceneRenderer_ = std::make_unique<SceneRenderer>(shownScene_);
    touches_ = std::make_unique<TouchTracker>(*shownScene_);
}

Point Window::sceneLocation(double windowX, double windowY) const {
    int height = 0;
    SDL_GetWindowSize(window_, nullptr, &height);
    return {windowX / options_.windowScale, (height - windowY) / options_.windowScale};
}

bool Window::pumpEvents() {
    syncScene();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    return !quit_;
}

void Window::handleKey(const SDL_Event& event) {
    Key key = Key::Other;
    switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE: key = Key::Backspace; break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key = Key::Return; break;
        case SDLK_ESCAPE: key = Key::Escape; break;
        default: break;
    }
    if (keyHandler_ && keyHandler_(key)) return;
    if (event.key.keysym.sym == SDLK_h && !event.key.repeat) togglePinnedFinger(seconds(event.key.timestamp));
}

void Window::togglePinnedFinger(double timestamp) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    const Point at = sceneLocation(x, y);
    if (pinnedFinger_) {
        touches_->end(*pinnedFinger_, at, timestamp);
        pinnedFinger_.reset();
    } else {
        pinnedFinger_ = touches_->begin(at, timestamp);
    }
}

void Window::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_MOUSEBUTTONDOWN: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            Point at = sceneLocation(event.button.x, event.button.y);
            double t = seconds(event.button.timestamp);
            if (event.button.button == SDL_BUTTON_LEFT && !mouseFinger_) mouseFinger_ = touches_->begin(at, t);
            if (event.button.button == SDL_BUTTON_RIGHT && !rightFinger_) rightFinger_ = touches_->begin(at, t);
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            if (mouseFinger_)
                touches_->move(*mouseFinger_, sceneLocation(event.motion.x, event.motion.y),
                               seconds(event.motion.timestamp));
            break;
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            Point at = sceneLocation(event.button.x, event.button.y);
            double t = seconds(event.button.timestamp);
            if (event.button.button == SDL_BUTTON_LEFT && mouseFinger_) {
                touches_->end(*mouseFinger_, at, t);
                mouseFinger_.reset();
            }
            if (event.button.button == SDL_BUTTON_RIGHT && rightFinger_) {
                touches_->end(*rightFinger_, at, t);
                rightFinger_.reset();
            }
            break;
        }
        case SDL_KEYDOWN: handleKey(event); break;
        case SDL_TEXTINPUT:
            if (textHandler_) textHandler_(event.text.text);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int width = 0, height = 0;
            SDL_GetWindowSize(window_, &width, &height);
            Point at = sceneLocation(event.tfinger.x * width, event.tfinger.y * height);
            double t = seconds(event.tfinger.timestamp);
            int64_t key = int64_t(event.tfinger.touchId) * 1024 + event.tfinger.fingerId;
            auto it = touchFingers_.find(key);
            if (event.type == SDL_FINGERDOWN && it == touchFingers_.end())
                touchFingers_[key] = touches_->begin(at, t);
            else if (event.type == SDL_FINGERMOTION && it != touchFingers_.end())
                touches_->move(it->second, at, t);
            else if (event.type == SDL_FINGERUP && it != touchFingers_.end()) {
                touches_->end(it->second, at, t);
                touchFingers_.erase(it);
            }
            break;
        }
        case SDL_WINDOWEVENT: {
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) sceneRenderer_->invalidateAll();
            auto report = [&](Event e) {
                if (eventHandler_) eventHandler_(e);
            };
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) report(Event::FocusGained);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) report(Event::FocusLost);
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) report(Event::Minimized);
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) report(Event::Restored);
            break;
        }
        case SDL_DROPFILE:
            if (event.drop.file) {
                const std::string path = event.drop.file;
                SDL_free(event.drop.file);
                if (dropHandler_) dropHandler_(path);
            }
            break;
        default: break;
    }
}

bool Window::present() {
    syncScene();
    if (!sceneRenderer_->render()) return false;
    presenter_->show(sceneRenderer_->image(), sceneRenderer_->lastDamage());
    return true;
}

void Window::run() {
    while (pumpEvents()) {
        director_.tick();
        present();
        SDL_Delay(uint32_t(std::ceil(director_.timeUntilNextFrame() * 1000)));
    }
}

void Window::allowScreenSaver(bool allowed) {
    if (allowed) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
}

Image Window::screenshot() const { return presenter_->screenshot(); }

}  // namespace tonvaro::sg
