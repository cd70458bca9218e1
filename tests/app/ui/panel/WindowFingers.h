#pragma once

#include <SDL2/SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/sg/Director.h"
#include "platform/sg/ManualClock.h"
#include "platform/sg/Node.h"
#include "platform/sg/Scene.h"
#include "platform/sg/Window.h"

namespace tonvaro::test {

// Touches the app as a user does with the mouse on its window: SDL mouse
// events pushed into the app's real (hidden) window and read by its own
// event pump, so that they reach the alerts, dialogs and panel the way the
// window feeds them. The left button is the finger; the right button holds
// a second finger where it was pressed until it is let go. Places are scene
// points (a control's place: `at(node)`).
class WindowFingers {
public:
    // Opens the window on the scene; false (with the reason) without a display.
    bool open(std::shared_ptr<sg::Scene> scene, std::string* error) {
        // SDL unloads the X11 libraries when its video subsystem quits, and
        // leak reports from unloaded libraries name no library to suppress:
        // video stays up until the process ends.
        static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        (void)videoUp;
        director_.presentScene(std::move(scene));
        sg::Window::Options options;
        options.hidden = true;
        window_ = sg::Window::open(director_, options, error);
        if (window_) window_->pumpEvents();
        return window_ != nullptr;
    }

    // The scene point at the centre of a node (a button's face).
    static sg::Point at(const sg::Node& node) { return node.convertToScene({0, 0}); }

    void down(sg::Point p) { button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, p); }
    void move(sg::Point p) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = pixelX(p);
        event.motion.y = pixelY(p);
        event.motion.state = SDL_BUTTON_LMASK;
        push(event);
    }
    void up(sg::Point p) { button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, p); }
    void tap(sg::Point p) {
        down(p);
        up(p);
    }
    void tap(const sg::Node& node) { tap(at(node)); }
    // A mouse click: press and release both queued before the window reads
    // its events, so that one pass of its loop takes the two together.
    void click(sg::Point p) {
        SDL_Event press = buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, p);
        SDL_Event release = buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, p);
        SDL_PushEvent(&press);
        SDL_PushEvent(&release);
        window_->pumpEvents();
    }
    void click(const sg::Node& node) { click(at(node)); }
    // The second finger, put down and lifted at a point.
    void secondDown(sg::Point p) { button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, p); }
    void secondUp(sg::Point p) { button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, p); }

private:
    int pixelX(sg::Point p) const { return int(std::lround(p.x)); }
    int pixelY(sg::Point p) const { return int(std::lround(director_.scene()->size().height - p.y)); }
    SDL_Event buttonEvent(Uint32 type, Uint8 which, sg::Point p) const {
        SDL_Event event{};
        event.type = type;
        event.button.button = which;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = pixelX(p);
        event.button.y = pixelY(p);
        return event;
    }
    void button(Uint32 type, Uint8 which, sg::Point p) {
        SDL_Event event = buttonEvent(type, which, p);
        push(event);
    }
    // Each event is read at once, as the window's loop reads what arrives.
    void push(SDL_Event& event) {
        SDL_PushEvent(&event);
        window_->pumpEvents();
    }

    sg::Director director_{std::make_shared<sg::ManualClock>()};
    std::unique_ptr<sg::Window> window_;
};

}  // namespace tonvaro::test
