#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "SgTestSupport.h"
#include "platform/sg/ColorRect.h"
#include "platform/sg/Director.h"
#include "platform/sg/Label.h"
#include "platform/sg/ManualClock.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "platform/sg/Window.h"

namespace tonvaro::sg {
namespace {

// A 200 × 150 scene whose touch handler drags a block with the finger
// that took it, and counts the fingers down.
struct DragScene {
    std::shared_ptr<Scene> scene = std::make_shared<Scene>(Size{200, 150});
    std::shared_ptr<ColorRect> block = std::make_shared<ColorRect>(Color{0.9, 0.5, 0.1, 1}, Size{40, 30});
    std::optional<uint64_t> dragging;
    int fingersDown = 0;
    int mostFingers = 0;

    DragScene() {
        scene->setBackgroundColor(Color::rgb8(20, 40, 60));
        block->setPosition({20, 100});
        scene->addChild(block);
        auto label = std::make_shared<Label>("drag", "ArialMT", 12);
        label->setPosition({100, 20});
        scene->addChild(label);
        scene->setTouchHandler([this](const Touch& touch) {
            switch (touch.phase()) {
                case TouchPhase::Began:
                    mostFingers = std::max(mostFingers, ++fingersDown);
                    if (!dragging && block->hitTest(touch.locationIn(*block))) dragging = touch.id();
                    break;
                case TouchPhase::Moved:
                    if (dragging == touch.id())
                        block->setPosition(block->position() + touch.locationInScene() -
                                           touch.previousLocationInScene());
                    break;
                case TouchPhase::Ended:
                case TouchPhase::Cancelled:
                    --fingersDown;
                    if (dragging == touch.id()) dragging.reset();
                    break;
            }
        });
    }
};

void pushMouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void pushMouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

// SDL unloads the X11 libraries when its video subsystem quits, and leak
// reports from unloaded libraries name no library to suppress; the test
// keeps video up until the process ends.
void keepVideoUp() {
    static const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    (void)up;
}

// Both ways of showing frames: straight into the X window, and through
// SDL's renderer as on other video drivers.
class WindowShowing : public testing::TestWithParam<bool> {};

TEST_P(WindowShowing, AMouseDragMovesANodeAndTheScreenShowsTheOffscreenRender) {
    keepVideoUp();
    DragScene drag;
    auto clock = std::make_shared<ManualClock>();
    Director director(clock);
    director.presentScene(drag.scene);
    std::string error;
    Window::Options options;
    options.throughSdlRenderer = GetParam();
    auto window = Window::open(director, options, &error);
    if (!window) GTEST_SKIP() << "no display: " << error;

    window->pumpEvents();
    window->present();
    // Window pixels: the block's lower-left corner (20, 100) is at (20, 50).
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40);
    pushMouseMotion(50, 45);
    pushMouseMotion(90, 70);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 90, 70);
    ASSERT_TRUE(window->pumpEvents());
    EXPECT_EQ(drag.block->position(), (Point{80, 70}));
    EXPECT_FALSE(drag.dragging);

    // The right button holds a second finger while the left one plays.
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 150, 100);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 150, 100);
    window->pumpEvents();
    EXPECT_EQ(drag.mostFingers, 2);
    EXPECT_EQ(drag.fingersDown, 0);

    window->present();
    Image shown = window->screenshot();
    SceneRenderer offscreen(drag.scene);
    offscreen.render();
    ASSERT_EQ(shown.width(), offscreen.image().width());
    ASSERT_EQ(shown.height(), offscreen.image().height());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            Pixel a = shown.pixel(x, y), b = offscreen.image().pixel(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
        }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowShowing, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ThroughSdlRenderer" : "IntoTheNativeWindow";
                         });

void pushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

void pushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    SDL_PushEvent(&event);
}

// Typed text and the editing keys reach the handlers; H pins a finger only
// when the key handler leaves it.
TEST(Window, TypedTextAndEditingKeysReachTheirHandlers) {
    keepVideoUp();
    DragScene drag;
    Director director(std::make_shared<ManualClock>());
    director.presentScene(drag.scene);
    std::string error;
    auto window = Window::open(director, {}, &error);
    if (!window) GTEST_SKIP() << "no display: " << error;

    std::string typed;
    std::vector<Window::Key> keys;
    bool typing = true;
    window->setTextHandler([&](const std::string& text) {
        typed += text;
        return true;
    });
    window->setKeyHandler([&](Window::Key key) {
        keys.push_back(key);
        return typing;
    });
    pushText("a/");
    pushText("\xc3\xa9");
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_RETURN);
    pushKey(SDLK_KP_ENTER);
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_h);
    window->pumpEvents();
    EXPECT_EQ(typed, "a/\xc3\xa9");
    using K = Window::Key;
    EXPECT_EQ(keys, (std::vector<K>{K::Backspace, K::Return, K::Return, K::Escape, K::Other}));
    EXPECT_EQ(drag.mostFingers, 0) << "the handler took H while typing";

    typing = false;
    pushKey(SDLK_h);
    window->pumpEvents();
    EXPECT_EQ(drag.fingersDown, 1) << "H untaken pins a finger";
}

}  // namespace
}  // namespace tonvaro::sg
