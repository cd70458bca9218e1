#include <gtest/gtest.h>
#include <SDL2/SDL.h>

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

TEST(Window, AMouseDragMovesANodeAndTheScreenShowsTheOffscreenRender) {
    keepVideoUp();
    DragScene drag;
    auto clock = std::make_shared<ManualClock>();
    Director director(clock);
    director.presentScene(drag.scene);
    std::string error;
    auto window = Window::open(director, {}, &error);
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

}  // namespace
}  // namespace tonvaro::sg
