#include "app/ui/settings/SettingsPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/TAVTable.h"
#include "app/ui/settings/AppSettingRows.h"
#include "app/ui/settings/LinkSettingsView.h"
#include "platform/sg/ManualClock.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "tests/support/PictureProbe.h"

namespace tonvaro {
namespace {

// The engine, screen and MIDI host behind the page, recorded.
class FakeSettingsHost : public SettingsPageHost {
public:
    float value(int32_t number) const override {
        if (auto it = values.find(number); it != values.end()) return it->second;
        const one_parameter* row = settingRow(number);
        return row ? row->def : 0.0f;
    }
    void publish(int32_t number, float v) override {
        values[number] = v;
        published.emplace_back(number, v);
    }
    void changeParameter(int32_t number, float v) override { changed.emplace_back(number, v); }
    std::optional<NameTable> valueNames(int32_t number) const override { return settingValueNames(number); }
    SettingsContext context() const override {
        SettingsContext c;
        c.iPad = true;
        c.colorScheme = static_cast<int32_t>(value(2089));
        c.midiInMode = static_cast<int32_t>(value(2063));
        c.barSelector = static_cast<int32_t>(value(2094));
        return c;
    }
    std::vector<std::string> midiSources() const override { return {"No Device", "Keys", "Gone Away"}; }
    std::vector<std::string> midiDestinations() const override { return {"No Device"}; }
    std::string midiInDevice() const override { return midiIn; }
    std::string midiOutDevice() const override { return "No Device"; }
    bool connectMidiIn(const std::string& name) override {
        connectTries.push_back(name);
        if (name == "Gone Away") return false;
        midiIn = name;
        return true;
    }
    bool connectMidiOut(const std::string&) override { return true; }
    void setLaunchpadConnected(bool connected) override { launchpad = connected; }
    bool linkEnabled() const override { return link; }
    void setLinkEnabled(bool on) override { link = on; }
    bool linkStartStopSync() const override { return sync; }
    void setLinkStartStopSync(bool on) override { sync = on; }
    std::size_t linkPeers() const override { return 2; }
    int runningSampleRate() const override { return runningRate; }
    void runAction(int32_t code) override { actions.push_back(code); }
    void setPanelDarkened(bool on) override { darkened = on; }
    void releasePanelTouches() override {}

    std::map<int32_t, float> values;
    std::vector<std::pair<int32_t, float>> published, changed;
    std::vector<std::string> connectTries;
    std::vector<int32_t> actions;
    std::string midiIn = "No Device";
    int runningRate = 44100;
    bool launchpad = true, darkened = false, link = false, sync = false;
};

class SettingsPageTest : public ::testing::Test {
protected:
    SettingsPageTest() {
        app::loadSheets(TONVARO_BUILD_RESOURCE_DIR, 1);
        page = std::make_shared<SettingsPage>(host, SettingsPageLayout{}, clock);
        page->setPosition({512, 384});
        scene->addChild(page);
        page->show();
        frames(40);
    }

    // Frames at 60 a second: the page's actions and its per-frame step.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock->advance(1.0 / 60);
            scene->update(1.0 / 60);
            page->update();
        }
    }
    void openTab(int tab) {
        page->selectMenu(tab);
        frames(30);
    }
    sg::Point itemPoint(int32_t number, double dx = 0) {
        auto centre = page->itemCentreInScene(number);
        EXPECT_TRUE(centre.has_value()) << number;
        return centre ? sg::Point{centre->x + dx, centre->y} : sg::Point{};
    }
    void press(sg::Point at) { page->touchBegan(sg::Touch(++finger, sg::TouchPhase::Began, at, at, clock->now())); }
    void release(sg::Point at) { page->touchEnded(sg::Touch(finger, sg::TouchPhase::Ended, at, at, clock->now())); }
    void tap(sg::Point at) {
        press(at);
        frames(1);
        release(at);
        frames(1);
    }
    void tapListRow(int row) {
        TAVTable* list = page->valueTable();
        ASSERT_NE(list, nullptr);
        const TAVCell& cell = *list->cellAtIndex(row);
        tap(list->celllayer().convertToScene(cell.position()));
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& item : page->items()) out.emplace_back(item.item->label);
        return out;
    }

    FakeSettingsHost host;
    std::shared_ptr<sg::ManualClock> clock = std::make_shared<sg::ManualClock>();
    std::shared_ptr<sg::Scene> scene = std::make_shared<sg::Scene>(sg::Size{1024, 768});
    std::shared_ptr<SettingsPage> page;
    uint64_t finger = 0;
};

TEST_F(SettingsPageTest, ChoosingCustomColorsShowsEverySkinItem) {
    openTab(3);
    EXPECT_EQ(labels(), std::vector<std::string>{"Color Scheme"});
    tap(itemPoint(2089));
    ASSERT_NE(page->valueTable(), nullptr);
    EXPECT_EQ(page->valueTableParameter(), 2089);
    const int customRow = page->valueTable()->cellCount() - 1;
    EXPECT_EQ(page->valueTable()->cellAtIndex(customRow)->string(), "Custom...");
    page->valueTable()->selectHandler(customRow);
    EXPECT_EQ(host.value(2089), kCustomColorScheme);
    EXPECT_EQ(labels().size(), 14u);
    EXPECT_EQ(host.changed.back(), (std::pair<int32_t, float>{2089, 29}));
}

TEST_F(SettingsPageTest, AHeldStepperStepsAtOnceThenFasterAndStopsAtItsMaximum) {
    host.values[2074] = 120.0f / 127.0f;
    openTab(0);
    press(itemPoint(2074, +20));  // the right half raises
    frames(1);
    EXPECT_NEAR(host.value(2074), 121.0f / 127.0f, 1e-5);
    frames(10);
    EXPECT_NEAR(host.value(2074), 121.0f / 127.0f, 1e-5) << "the second step waits 11 frames";
    frames(1);
    EXPECT_NEAR(host.value(2074), 122.0f / 127.0f, 1e-5);
    frames(60);
    EXPECT_FLOAT_EQ(host.value(2074), 1.0f);
    release(itemPoint(2074, +20));
    const auto steps = host.published.size();
    frames(30);
    EXPECT_EQ(host.published.size(), steps) << "nothing steps once released";
}

TEST_F(SettingsPageTest, AStepperChangesBodyBrightnessDownOnItsLeftHalf) {
    host.values[2089] = kCustomColorScheme;
    host.values[2077] = 50;
    openTab(3);
    press(itemPoint(2077, -20));
    frames(1);
    release(itemPoint(2077, -20));
    EXPECT_EQ(host.value(2077), 49);
    EXPECT_EQ(host.changed.back(), (std::pair<int32_t, float>{2077, 49}));
}

TEST_F(SettingsPageTest, AToggleFlipsOnATap) {
    host.values[2048] = 1;
    openTab(0);
    tap(itemPoint(2048));
    EXPECT_EQ(host.value(2048), 0);
    EXPECT_EQ(host.changed.back(), (std::pair<int32_t, float>{2048, 0}));
    tap(itemPoint(2048));
    EXPECT_EQ(host.value(2048), 1);
}

TEST_F(SettingsPageTest, AMidiDeviceThatCannotConnectFallsBackToNoDevice) {
    openTab(2);
    tap(itemPoint(kMidiInDevice));
    ASSERT_NE(page->valueTable(), nullptr);
    page->valueTable()->selectHandler(1);
    EXPECT_EQ(host.midiIn, "Keys");
    page->valueTable()->selectHandler(2);
    EXPECT_EQ((std::vector<std::string>{"Keys", "Gone Away", "No Device"}), host.connectTries);
    EXPECT_EQ(host.midiIn, "No Device");
    EXPECT_EQ(page->valueTable()->selectedIndex(), 0);
}

TEST_F(SettingsPageTest, MidiInChannelReadsAllAndIsDisabledOutsideMode1) {
    host.values[2063] = 0;
    openTab(2);
    const auto& items = page->items();
    const auto channel = std::find_if(items.begin(), items.end(), [](const auto& v) { return v.item->number == 2065; });
    ASSERT_NE(channel, items.end());
    EXPECT_FALSE(channel->enabled);
    EXPECT_EQ(channel->valueText->text(), "All");
    EXPECT_DOUBLE_EQ(channel->label->alpha(), 0.2);
}

TEST_F(SettingsPageTest, ASampleRateChoiceIsCheckedAgainstTheDevice40FramesLater) {
    host.values[2054] = 44100;
    host.runningRate = 44100;
    openTab(1);
    tap(itemPoint(2054));
    ASSERT_NE(page->valueTable(), nullptr);
    int row48k = -1;
    for (int row = 0; row < page->valueTable()->cellCount(); ++row) {
        if (page->valueTable()->tagOfCell(row) == 48000) row48k = row;
    }
    ASSERT_GE(row48k, 0);
    page->valueTable()->selectHandler(row48k);
    EXPECT_EQ(host.value(2054), 48000);
    frames(39);
    EXPECT_EQ(host.value(2054), 48000);
    frames(1);
    EXPECT_EQ(host.value(2054), 44100) << "the device kept its rate";
    EXPECT_EQ(page->valueTable(), nullptr);
}

TEST_F(SettingsPageTest, ActionsGoToTheHostAndTheOpenTabsIconClosesIt) {
    openTab(4);
    tap(itemPoint(0x8104));
    EXPECT_EQ(host.actions, std::vector<int32_t>{0x8104});
    page->selectMenu(4);
    EXPECT_EQ(page->currentMenu(), -1);
}

TEST_F(SettingsPageTest, TheLinkItemOpensItsOwnViewWhichSwitchesLink) {
    openTab(1);
    const auto item = page->items();
    tap(itemPoint(kLinkItem));
    ASSERT_NE(page->linkView(), nullptr);
    EXPECT_TRUE(host.actions.empty());
    LinkSettingsView& view = *page->linkView();
    // The first row under the title switches Link on.
    tap(view.convertToScene({-LinkSettingsView::kWidth / 2, LinkSettingsView::kHeight / 2 - 54}));
    EXPECT_TRUE(host.link);
    tap(view.convertToScene({-LinkSettingsView::kWidth / 2, LinkSettingsView::kHeight / 2 - 90}));
    EXPECT_TRUE(host.sync);
    sg::SceneRenderer renderer(scene);
    renderer.render();
    EXPECT_TRUE(renderer.image().writePng(test::pictureFolder() / "settings-link.png"));
    tap({10, 10});  // outside closes it
    EXPECT_EQ(page->linkView(), nullptr);
    ASSERT_TRUE(page->itemCentreInScene(kLinkItem));
    const auto& rows = page->items();
    const auto link = std::find_if(rows.begin(), rows.end(), [](const auto& v) { return v.item->number == kLinkItem; });
    EXPECT_EQ(link->valueText->text(), "Enabled");
}

TEST_F(SettingsPageTest, PictureOfTheGeneralAndColorTabs) {
    host.values[2089] = kCustomColorScheme;
    host.values[2083] = 210;  // the LCD colour
    // The menu colour HSV(210, 0.67, 1) and the grey of the inactive icons.
    const sg::Color menu = sg::Color::rgb8(84, 169, 255), inactive = sg::Color::rgb8(140, 140, 140);
    double iconShade = 0;
    for (int tab : {0, 3}) {
        openTab(tab);
        sg::SceneRenderer renderer(scene);
        renderer.render();
        const auto path = test::pictureFolder() / ("settings-tab" + std::to_string(tab) + ".png");
        EXPECT_TRUE(renderer.image().writePng(path));

        // The "Colors" icon, at (-60, -55) on the icon layer (72 points
        // below the page's top), is tinted grey while another tab is open
        // and in the menu colour while its own is: the same shade of its
        // image times the tint.
        const sg::Pixel colors = test::pixelUnder(renderer, *page, {-60, page->height() / 2 - 72 - 55});
        if (tab == 0) {
            EXPECT_LE(test::channelDistance(colors, sg::Color::rgb8(colors.r, colors.r, colors.r)), 4) << colors;
            iconShade = colors.r / (inactive.r * 255);
        } else {
            const sg::Color lit{menu.r * iconShade, menu.g * iconShade, menu.b * iconShade, 1};
            EXPECT_LE(test::channelDistance(colors, lit), 8) << colors;
        }
        // Every toggle shown has its lamp: green while the setting is on,
        // red while it is off.
        int lamps = 0;
        for (const auto& row : page->items()) {
            if (!row.led) continue;
            const sg::Point at = test::centreInScene(*row.led);
            if (at.y < 10) continue;  // scrolled below the page's bottom
            ++lamps;
            const sg::Pixel lamp = test::pixelAt(renderer, at);
            const bool on = host.value(row.item->number) != 0;
            if (on) {
                EXPECT_GT(int(lamp.g), lamp.r + 60) << row.label->text() << ": " << lamp;
            } else {
                EXPECT_GT(int(lamp.r), lamp.g + 60) << row.label->text() << ": " << lamp;
            }
        }
        EXPECT_GE(lamps, tab == 0 ? 6 : 1) << "tab " << tab;
    }
}

}  // namespace
}  // namespace tonvaro
