#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/sg/Geometry.h"
#include "platform/sg/Image.h"

struct SDL_Window;
union SDL_Event;

namespace tonvaro::sg {

class Director;
class Scene;
class SceneRenderer;
class TouchTracker;
class WindowPresenter;

// An SDL2 window showing the director's scene, drawn in software: the scene
// renders with cairo into an image whose changed rectangles are copied to
// the window (straight into the X window on X11, through SDL's renderer
// elsewhere). The mouse is a finger; the right button holds a second
// finger where it was pressed for as long as it is down, and the H key
// pins or lifts a finger at the pointer, so that chords with a held button
// and two-finger gestures can be played with one mouse. Touch screens send
// real fingers.
class Window {
public:
    struct Options {
        std::string title = "Tonvaro";
        // Window pixels per scene point.
        double windowScale = 1;
        bool hidden = false;
        // Frames go through SDL's renderer even where the video driver has
        // a way of its own (to try that path on any display).
        bool throughSdlRenderer = false;
    };

    // Opens a window sized to the scene the director shows; null (with the
    // reason in `error`) when no display can be opened.
    static std::unique_ptr<Window> open(Director& director, const Options& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the pending events; false once the window was asked to close.
    bool pumpEvents();
    // Renders the scene if it changed and shows it; returns whether it drew.
    bool present();
    // The loop: events, due frame steps, drawing, sleeping until the next frame.
    void run();
    // The window's pixels as shown.
    Image screenshot() const;

    // What becomes of the window: the app's life cycle follows it.
    enum class Event { FocusGained, FocusLost, Minimized, Restored };
    void setEventHandler(std::function<void(Event)> handler) { eventHandler_ = std::move(handler); }
    // A file dropped on the window, by its path.
    void setDropHandler(std::function<void(const std::string&)> handler) { dropHandler_ = std::move(handler); }
    // Typing: the text of each key or composed character, and the editing
    // keys. A handler answers whether it took the input; a key it did not
    // take keeps the window's own meaning (H pins a finger).
    enum class Key { Backspace, Return, Escape, Other };
    void setTextHandler(std::function<bool(const std::string&)> handler) { textHandler_ = std::move(handler); }
    void setKeyHandler(std::function<bool(Key)> handler) { keyHandler_ = std::move(handler); }
    // Whether the display may blank or lock while the window is shown.
    static void allowScreenSaver(bool allowed);

    // Window pixel coordinates to scene points.
    Point sceneLocation(double windowX, double windowY) const;

private:
    Window(Director& director, const Options& options);
    void handle(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void togglePinnedFinger(double timestamp);
    void syncScene();

    Director& director_;
    Options options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowPresenter> presenter_;
    std::shared_ptr<Scene> shownScene_;
    std::unique_ptr<SceneRenderer> sceneRenderer_;
    std::unique_ptr<TouchTracker> touches_;
    std::optional<uint64_t> mouseFinger_;
    std::optional<uint64_t> rightFinger_;
    std::optional<uint64_t> pinnedFinger_;
    std::map<int64_t, uint64_t> touchFingers_;
    std::function<void(Event)> eventHandler_;
    std::function<void(const std::string&)> dropHandler_;
    std::function<bool(const std::string&)> textHandler_;
    std::function<bool(Key)> keyHandler_;
    bool quit_ = false;
};

}  // namespace tonvaro::sg
