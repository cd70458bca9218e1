#include <gtest/gtest.h>

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "plugin/TonvaroAudioUnit.h"
#include "plugin/lv2/Lv2Descriptors.h"
#include "plugin/lv2/Lv2PanelWindow.h"
#include "plugin/lv2/Lv2PortLayout.h"
#include "plugin/lv2/Lv2UiDescriptors.h"
#include "plugin/lv2/Lv2UnitInstance.h"
#include "plugin/ui/AudioUnitViewController.h"
#include "plugin/ui/GameScene.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SceneView.h"
#include "platform/files/ScratchDataRoot.h"

// Last: Xlib defines names that clash with ours.
#include <X11/Xlib.h>

// The panel's LV2 UI entry points as a host calls them, without a host
// library: a parent window of our own on the test display, a real plug-in
// instance shared through instance access, idle calls, host resizes,
// pointer events sent to the panel's window, and cleanup while the plug-in
// lives on.
namespace tonvaro::test {
namespace {

using namespace std::chrono_literals;

class Lv2PanelUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        if (!display_) GTEST_SKIP() << "no X display";
        parent_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1024, 716, 0, 0, 0);
        XMapWindow(display_, parent_);
        XSync(display_, False);
        plugin_ = instantiatePlugin(lv2::multiOutputDescriptor(), "TonvaroAU2");
        ASSERT_NE(plugin_, nullptr);
    }
    void TearDown() override {
        if (ui_) lv2::multiOutputUiDescriptor().cleanup(ui_);
        for (auto& [descriptor, handle] : plugins_) descriptor->cleanup(handle);
        if (display_) {
            XDestroyWindow(display_, parent_);
            XCloseDisplay(display_);
        }
    }

    LV2_Handle instantiatePlugin(const LV2_Descriptor& descriptor, const std::string& bundle) {
        const LV2_Feature mapFeature{LV2_URID__map, &map_};
        const LV2_Feature* features[] = {&mapFeature, nullptr};
        const std::string path = std::string(TONVARO_LV2_PATH) + "/" + bundle + ".lv2";
        LV2_Handle handle = descriptor.instantiate(&descriptor, 48000, path.c_str(), features);
        if (handle) plugins_.emplace_back(&descriptor, handle);
        return handle;
    }

    // The UI as a host makes it; `parent` and `instance` null leave the
    // feature out. With `touch` the host offers its touch feature. The
    // host's write and touch calls go to `hostCalls_`.
    LV2UI_Handle openUi(const LV2UI_Descriptor& descriptor, Window parent, LV2_Handle instance,
                        LV2UI_Widget* widget = nullptr, bool touch = false) {
        const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(uintptr_t(parent))};
        const LV2_Feature instanceFeature{LV2_INSTANCE_ACCESS_URI, instance};
        const LV2_Feature resizeFeature{LV2_UI__resize, &hostResize_};
        const LV2_Feature touchFeature{LV2_UI__touch, &hostTouch_};
        std::vector<const LV2_Feature*> features{&resizeFeature};
        if (parent) features.push_back(&parentFeature);
        if (instance) features.push_back(&instanceFeature);
        if (touch) features.push_back(&touchFeature);
        features.push_back(nullptr);
        LV2UI_Widget shown = nullptr;
        LV2UI_Handle handle = descriptor.instantiate(&descriptor, descriptor.URI, "", recordWrite, this, &shown,
                                                     features.data());
        if (widget) *widget = shown;
        return handle;
    }
    LV2UI_Handle openMultiUi(LV2UI_Widget* widget = nullptr, bool touch = false) {
        ui_ = openUi(lv2::multiOutputUiDescriptor(), parent_, plugin_, widget, touch);
        return ui_;
    }
    void closeUi() {
        lv2::multiOutputUiDescriptor().cleanup(ui_);
        ui_ = nullptr;
    }

    TonvaroAudioUnit& unit() {
        return dynamic_cast<TonvaroAudioUnit&>(static_cast<lv2::Lv2UnitInstance*>(plugin_)->unit());
    }
    static lv2::Lv2PanelWindow& panelWindow(LV2UI_Handle ui) { return lv2::panelWindowOf(ui); }

    // Idle calls as a host makes them, about 60 a second, for `duration`.
    void idleFor(std::chrono::milliseconds duration) {
        idleUntil([] { return false; }, duration);
    }
    // Idle calls until `done` holds (true) or `limit` passes (false).
    template <typename Done>
    bool idleUntil(Done done, std::chrono::milliseconds limit = 10s) {
        const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
            lv2::multiOutputUiDescriptor().extension_data(LV2_UI__idleInterface));
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            EXPECT_EQ(idle->idle(ui_), 0);
            if (done()) return true;
            std::this_thread::sleep_for(16ms);
        }
        return false;
    }

    void sendButton(Window window, int type, unsigned button, int x, int y) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display_;
        event.xbutton.window = window;
        event.xbutton.button = button;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.same_screen = True;
        XSendEvent(display_, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        XSync(display_, False);
    }

    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
        auto& uris = *static_cast<std::map<std::string, LV2_URID>*>(handle);
        return uris.emplace(uri, LV2_URID(uris.size() + 1)).first->second;
    }
    void sendMotion(Window window, int x, int y) {
        XEvent event{};
        event.xmotion.type = MotionNotify;
        event.xmotion.display = display_;
        event.xmotion.window = window;
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.state = Button1Mask;
        event.xmotion.same_screen = True;
        XSendEvent(display_, window, False, PointerMotionMask, &event);
        XSync(display_, False);
    }

    // What the host was told, in order: "grab <port>", "write <port>",
    // "release <port>".
    static void recordWrite(LV2UI_Controller controller, uint32_t port, uint32_t, uint32_t, const void*) {
        static_cast<Lv2PanelUiTest*>(controller)->hostCalls_.push_back("write " + std::to_string(port));
    }
    static void recordTouch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
        static_cast<Lv2PanelUiTest*>(handle)->hostCalls_.push_back((grabbed ? "grab " : "release ") +
                                                                   std::to_string(port));
    }
    static int recordResize(LV2UI_Feature_Handle handle, int width, int height) {
        static_cast<Lv2PanelUiTest*>(handle)->requestedSize_ = {width, height};
        return 0;
    }

    files::ScratchDataRoot root_;
    Display* display_ = nullptr;
    Window parent_ = 0;
    std::map<std::string, LV2_URID> uris_;
    LV2_URID_Map map_{&uris_, mapUri};
    std::vector<std::pair<const LV2_Descriptor*, LV2_Handle>> plugins_;
    LV2_Handle plugin_ = nullptr;
    LV2UI_Handle ui_ = nullptr;
    LV2UI_Resize hostResize_{this, recordResize};
    LV2UI_Touch hostTouch_{this, recordTouch};
    std::vector<std::string> hostCalls_;
    std::pair<int, int> requestedSize_{0, 0};
};

TEST_F(Lv2PanelUiTest, PanelShowsInsideTheHostsWindowAndDetachesFromTheRunningUnitOnCleanup) {
    LV2UI_Widget widget = nullptr;
    ASSERT_NE(openMultiUi(&widget), nullptr);
    const Window panel = Window(reinterpret_cast<uintptr_t>(widget));
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(display_, panel, &root, &parent, &children, &count));
    if (children) XFree(children);
    EXPECT_EQ(parent, parent_);
    EXPECT_EQ(requestedSize_, std::make_pair(lv2::Lv2PanelWindow::kDefaultWidth, lv2::Lv2PanelWindow::kDefaultHeight));

    GameScene* scene = panelWindow(ui_).controller().scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(unit().mainlayer(), scene->mainlayer().get());
    // The idle calls run the frame loop.
    const sg::Director& director = panelWindow(ui_).controller().skView()->director();
    EXPECT_TRUE(idleUntil([&] { return director.frameCount() >= 12; }));

    closeUi();
    EXPECT_EQ(unit().mainlayer(), nullptr);
    // The host's worker carries out the engine's requests again.
    ASSERT_TRUE(unit().qbdsp()->postToPanel({PanelRequestKind::UpdateTransportButtons}));
    const auto* worker = static_cast<const LV2_Worker_Interface*>(
        lv2::multiOutputDescriptor().extension_data(LV2_WORKER__interface));
    const uint32_t message = 1;
    worker->work(plugin_, [](LV2_Worker_Respond_Handle, uint32_t, const void*) { return LV2_WORKER_SUCCESS; },
                 nullptr, sizeof message, &message);
    EXPECT_FALSE(unit().qbdsp()->hasPanelRequests());
}

TEST_F(Lv2PanelUiTest, AudioRunsOnWhileThePanelOpensAndCloses) {
    const LV2_Descriptor& plugin = lv2::multiOutputDescriptor();
    plugin.activate(plugin_);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread render([&] {
        while (!stop.load()) {
            plugin.run(plugin_, 256);
            blocks.fetch_add(1);
            std::this_thread::sleep_for(1ms);
        }
    });
    for (int shown = 0; shown < 3; ++shown) {
        ASSERT_NE(openMultiUi(), nullptr);
        idleFor(60ms);
        closeUi();
    }
    const int atClose = blocks.load();
    std::this_thread::sleep_for(50ms);
    const int afterClose = blocks.load();
    stop = true;
    render.join();
    plugin.deactivate(plugin_);
    EXPECT_GT(afterClose, atClose);
    EXPECT_EQ(unit().mainlayer(), nullptr);
}

TEST_F(Lv2PanelUiTest, HostWindowDestroyedUnderThePanelClosesItQuietly) {
    ASSERT_NE(openMultiUi(), nullptr);
    idleFor(50ms);
    XDestroyWindow(display_, parent_);
    XSync(display_, False);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
        lv2::multiOutputUiDescriptor().extension_data(LV2_UI__idleInterface));
    int closed = 0;
    for (int i = 0; i < 100 && !closed; ++i) {
        closed = idle->idle(ui_);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_NE(closed, 0);
    closeUi();
    EXPECT_EQ(unit().mainlayer(), nullptr);
    parent_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 64, 64, 0, 0, 0);
}

TEST_F(Lv2PanelUiTest, RefusesWithoutTheParentWindowOrTheMatchingPlugin) {
    LV2_Handle single = instantiatePlugin(lv2::singleOutputDescriptor(), "TonvaroAU");
    ASSERT_NE(single, nullptr);
    struct Case {
        const char* what;
        const LV2UI_Descriptor& descriptor;
        Window parent;
        LV2_Handle instance;
    };
    const Case cases[] = {
        {"no parent window", lv2::multiOutputUiDescriptor(), 0, plugin_},
        {"no instance access", lv2::multiOutputUiDescriptor(), parent_, nullptr},
        {"a parent window that does not exist", lv2::multiOutputUiDescriptor(), parent_ + 0x1000, plugin_},
        {"the other build's instance", lv2::singleOutputUiDescriptor(), parent_, plugin_},
        {"the other build's instance", lv2::multiOutputUiDescriptor(), parent_, single},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openUi(c.descriptor, c.parent, c.instance), nullptr) << c.what;
    }
    EXPECT_EQ(unit().mainlayer(), nullptr);

    LV2UI_Handle singleUi = openUi(lv2::singleOutputUiDescriptor(), parent_, single);
    ASSERT_NE(singleUi, nullptr);
    lv2::singleOutputUiDescriptor().cleanup(singleUi);
}

TEST_F(Lv2PanelUiTest, PanelFollowsTheHostsResizesAndANewShapeGetsANewPanel) {
    ASSERT_NE(openMultiUi(), nullptr);
    AudioUnitViewController& controller = panelWindow(ui_).controller();
    GameScene* first = controller.scene();

    // The host's window grows at the same ratio: the same panel, fitted.
    XResizeWindow(display_, parent_, 1536, 1074);
    XSync(display_, False);
    EXPECT_TRUE(idleUntil([&] { return controller.viewSize().width == 1536; }));
    EXPECT_EQ(controller.scene(), first);

    // The host asks for a wide panel through the UI's resize interface.
    const auto* resize =
        static_cast<const LV2UI_Resize*>(lv2::multiOutputUiDescriptor().extension_data(LV2_UI__resize));
    ASSERT_EQ(resize->ui_resize(ui_, 1400, 700), 0);
    EXPECT_TRUE(idleUntil([&] { return controller.viewSize().width == 1400; }));
    EXPECT_EQ(controller.screenSize().width, 524);
    EXPECT_EQ(controller.screenSize().height, 262);
    ASSERT_NE(controller.scene(), nullptr);
    EXPECT_NE(controller.scene(), first);
    EXPECT_EQ(unit().mainlayer(), controller.scene()->mainlayer().get());
}

TEST_F(Lv2PanelUiTest, MouseButtonsAreFingersAtTheFittedScenePoint) {
    LV2UI_Widget widget = nullptr;
    ASSERT_NE(openMultiUi(&widget), nullptr);
    const Window panel = Window(reinterpret_cast<uintptr_t>(widget));
    idleFor(50ms);
    std::vector<sg::Touch> touches;
    panelWindow(ui_).controller().scene()->setTouchHandler([&](const sg::Touch& t) { touches.push_back(t); });

    // The 512 × 358 point scene fills the 1024 × 716 window at 2 pixels a
    // point, y upwards. The right button holds a second finger meanwhile.
    sendButton(panel, ButtonPress, Button1, 100, 500);
    sendButton(panel, ButtonPress, Button3, 300, 16);
    sendButton(panel, ButtonRelease, Button3, 300, 16);
    sendButton(panel, ButtonRelease, Button1, 100, 500);
    idleUntil([&] { return touches.size() >= 4; });
    ASSERT_EQ(touches.size(), 4u);
    EXPECT_EQ(touches[0].phase(), sg::TouchPhase::Began);
    EXPECT_NEAR(touches[0].locationInScene().x, 50, 1e-9);
    EXPECT_NEAR(touches[0].locationInScene().y, 108, 1e-9);
    EXPECT_EQ(touches[1].phase(), sg::TouchPhase::Began);
    EXPECT_NE(touches[1].id(), touches[0].id());
    EXPECT_NEAR(touches[1].locationInScene().x, 150, 1e-9);
    EXPECT_NEAR(touches[1].locationInScene().y, 350, 1e-9);
    EXPECT_EQ(touches[2].phase(), sg::TouchPhase::Ended);
    EXPECT_EQ(touches[2].id(), touches[1].id());
    EXPECT_EQ(touches[3].phase(), sg::TouchPhase::Ended);
    EXPECT_EQ(touches[3].id(), touches[0].id());
}

// A shown knob on a published parameter, or null.
std::shared_ptr<SKKnob> publishedKnob(SKMainLayer& panel, TonvaroAudioUnit& unit) {
    for (const auto& knob : panel.knobs()) {
        bool shown = knob->parameter != 0;
        for (const sg::Node* node = knob.get(); shown && node; node = node->parent()) shown = !node->isHidden();
        if (shown && unit.parameterTree()->parameterWithAddress(knob->resolvedAddress())) return knob;
    }
    return nullptr;
}

// A host that offers its touch feature hears a knob's drag as a grab, the
// values, then a release, all for the knob's port; the same drag in a host
// without it still writes the values.
TEST_F(Lv2PanelUiTest, AKnobDragGrabsWritesAndReleasesItsPortWithTheHostsTouchFeature) {
    const LV2_Descriptor& plugin = lv2::multiOutputDescriptor();
    plugin.activate(plugin_);
    for (const bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "with touch" : "without touch");
        LV2UI_Widget widget = nullptr;
        ASSERT_NE(openMultiUi(&widget, touch), nullptr);
        const Window panel = Window(reinterpret_cast<uintptr_t>(widget));
        // The engine renders, so the panel takes touches.
        auto renderAndIdle = [&](std::chrono::milliseconds duration) {
            idleUntil([&] { plugin.run(plugin_, 256); return false; }, duration);
        };
        // The first renders switch in the host's pattern, and the panel
        // then writes every port to the host: the drag begins once that is over.
        for (int turn = 0; turn < 40; ++turn) {
            const std::size_t calls = hostCalls_.size();
            renderAndIdle(150ms);
            if (turn > 0 && unit().qbdsp()->patternChanged <= 0 && hostCalls_.size() == calls) break;
        }
        hostCalls_.clear();
        SKMainLayer& layer = *panelWindow(ui_).controller().scene()->mainlayer();
        const std::shared_ptr<SKKnob> knob = publishedKnob(layer, unit());
        ASSERT_NE(knob, nullptr);
        const QBParam address = knob->resolvedAddress();
        const float before = unit().parameterTree()->parameterWithAddress(address)->value();
        std::size_t index = 0;
        while (unit().parameterTree()->child(index).address() != address) ++index;
        const std::string port = std::to_string(lv2::layoutOf(unit()).firstControlIn() + index);

        // The window shows the 512 × 358 point scene at 2 pixels a point, y downwards.
        const sg::Point centre = knob->convertToScene({0, 0});
        const int x = int(centre.x * 2), y = int(lv2::Lv2PanelWindow::kDefaultHeight - centre.y * 2);
        sendButton(panel, ButtonPress, Button1, x, y);
        renderAndIdle(30ms);
        for (int step = 1; step <= 6; ++step) {
            sendMotion(panel, x + 4 * step, y - 4 * step);
            renderAndIdle(20ms);
        }
        sendButton(panel, ButtonRelease, Button1, x + 24, y - 24);
        renderAndIdle(50ms);

        EXPECT_NE(unit().parameterTree()->parameterWithAddress(address)->value(), before);
        ASSERT_GE(hostCalls_.size(), touch ? 3u : 1u);
        for (std::size_t i = 0; i < hostCalls_.size(); ++i) {
            const bool first = i == 0, last = i + 1 == hostCalls_.size();
            const std::string expected = touch && first ? "grab " : touch && last ? "release " : "write ";
            EXPECT_EQ(hostCalls_[i], expected + port) << "call " << i;
        }
        closeUi();
        hostCalls_.clear();
    }
}

}  // namespace
}  // namespace tonvaro::test
