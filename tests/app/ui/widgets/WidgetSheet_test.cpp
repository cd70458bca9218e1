/*
 * Draws the widgets side by side into one scene, writes the picture to a file for people to look
 * at, then probes its pixels to prove that the main states can be told apart. The fixture loads
 * the image sheets and owns the scene; the test places and sets up each group of widgets, runs the
 * scene for a second, and renders once. Nodes needed by the pixel checks are kept in vectors or
 * variables while the sheet is built, and the checks find their sample points from those nodes
 * rather than from fixed picture coordinates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/ui/widgets/QBBar.h"
#include "app/ui/widgets/QBChannel.h"
#include "app/ui/widgets/QBFader.h"
#include "app/ui/widgets/QBTouchPad.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKKnob.h"
#include "app/ui/widgets/RKPad.h"
#include "app/ui/widgets/TAVScrollView.h"
#include "app/ui/widgets/TAVTable.h"
#include "panel/controls/PadColors.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "tests/app/ui/widgets/AppWidgetFixture.h"
#include "tests/support/PictureProbe.h"

namespace tonvaro {
namespace {

using test::EngineWidgetTest;

// Every widget in its main states on one panel-coloured sheet, written as
// "app-widgets.png" in the test pictures folder for looking at.
class WidgetSheetTest : public EngineWidgetTest {
protected:
    WidgetSheetTest() {
        // The sheets are loaded here so that they are in place before a test builds its first
        // widget.
        app::loadSheets(TONVARO_BUILD_RESOURCE_DIR, 2);
        scene->setBackgroundColor(app::rgbColor(38, 40, 44));
    }
    // Returns the node it was given, so a widget can be made and placed in one expression and
    // configured afterwards. The scene keeps it as a child.
    template <typename T>
    std::shared_ptr<T> place(std::shared_ptr<T> node, sg::Point at) {
        app::adopt(node)->setPosition(at);
        scene->addChild(node);
        return node;
    }
    void caption(const std::string& text, sg::Point at) {
        // The scene is passed as the parent, so the label needs no addChild() of its own.
        auto label = app::tavLabel(text, "HelveticaNeue-Medium", 8, scene.get(), at);
        label->setColor(app::rgbColor(150, 155, 165));
    }
    // The largest channel difference between the drawings around two nodes'
    // origins, over a grid of offsets within `half`.
    static int largestDifference(const sg::SceneRenderer& shot, const sg::Node& a, const sg::Node& b, sg::Size half) {
        // Offsets are taken from each node's own origin, so two widgets at different places are
        // compared point by point. Half sizes of 16 and 8 give 33 * 17 = 561 samples, and one
        // clearly different sample is enough to raise the result.
        int largest = 0;
        for (double dy = -half.height; dy <= half.height; dy += 1)
            for (double dx = -half.width; dx <= half.width; dx += 1)
                largest = std::max(largest, test::channelDistance(test::pixelUnder(shot, a, {dx, dy}),
                                                                  test::pixelUnder(shot, b, {dx, dy})));
        return largest;
    }
    // Member initialisers run before the constructor body, so the scene already exists when the
    // background colour is set.
    std::shared_ptr<sg::Scene> scene = std::make_shared<sg::Scene>(sg::Size{760, 470}, 2);
};

TEST_F(WidgetSheetTest, DrawsEveryWidgetInItsMainStates) {
    // Knobs: skins, bipolar, endless, marks.
    struct KnobCase {
        int skin;
        float min, value;
        const char* text;
        sg::Color color;
        bool endless;
    };
    const KnobCase knobs[] = {
        {0, 0, 0.7f, "CUTOFF", app::rgbColor(230, 80, 60), false},
        {1, 0, 0.35f, "RESO", app::rgbColor(80, 203, 255), false},
        {1, -1, 0.25f, "PAN", app::rgbColor(255, 200, 60), false},
        {1, -1, 0.8f, "PAN", app::rgbColor(120, 230, 120), false},
        {1, 0, 0.5f, "DATA", sg::Color::white(), true},
    };
    double x = 40;
    for (const KnobCase& k : knobs) {
        // Knobs sit 66 points apart in one row. The two with min -1 show the bipolar look on
        // either side of the middle, at 0.25 and 0.8.
        auto knob = place(std::make_shared<RKKnob>(clock), {x, 420});
        knob->min = k.min;
        knob->setSize(1);
        knob->setSkin(k.skin);
        knob->setColor(k.color);
        knob->setText(k.text);
        knob->setEndless(k.endless);
        knob->setNormValue(k.value);
        knob->setFontStyle(0);
        // An endless knob has no ends to mark. On a bipolar knob the middle mark is a plus, the
        // others are dots.
        if (!k.endless)
            for (float mark : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) knob->addText(std::string(mark == 0.5f && k.min < 0 ? "+" : "."), mark);
        x += 66;
    }
    caption("Knobs: standard skin, ring skin, bipolar pan, endless", {175, 378});

    // Buttons: every style at rest and lit.
    x = 380;
    std::vector<std::pair<std::shared_ptr<RKButton>, std::shared_ptr<RKButton>>> buttons;  // off, on
    for (int style = 0; style <= 4; ++style) {
        // The empty pair is added first; the inner loop then fills its off and on halves through
        // back().
        buttons.emplace_back();
        for (int value : {0, 1}) {
            // The rest state is drawn at y 440 and the lit one 36 points below it, at 404.
            auto b = place(std::make_shared<RKButton>(clock), {x, 440 - value * 36.0});
            (value ? buttons.back().second : buttons.back().first) = b;
            b->setStyle(style);
            // Styles 3 and 4 are lit with value 2, the lower styles with value 1.
            b->setValue(style >= 3 && value ? 2 : value);
            b->setText(style == 4 ? "PLAY" : style == 3 ? "3" : "SHIFT");
            if (value == 0 && style == 0) b->setAboveText("COPY");
            // Style 2 shows its disabled look in place of its rest state, so the comparison at the
            // end sets disabled against lit for that style.
            b->setEnabled(!(style == 2 && value == 0));
        }
        x += 46;
    }
    caption("Buttons: styles 0-4, off above, on below (style 2 off disabled)", {490, 378});

    // Faders and a mixer strip.
    std::vector<std::shared_ptr<QBFader>> faders;
    for (int i = 0; i < 2; ++i) {
        // Both faders stand at the same height, so a difference between their caps can come only
        // from the values 0.8 and 0.2.
        auto f = place(std::make_shared<QBFader>(clock), {40.0 + 36 * i, 270});
        faders.push_back(f);
        f->setValue(i == 0 ? 0.8f : 0.2f);
        f->setText(i == 0 ? "LEVEL" : "MASTER");
    }
    for (int i = 0; i < 3; ++i) {
        // The strips step through their ranges: pan 0.3, 0.5, 0.7, send 0, 0.2, 0.4, fader 0.9,
        // 0.65, 0.4 and indicator 9, 6, 3. The second has solo on and the third mute.
        auto strip = place(std::make_shared<QBChannel>(WidgetDevice{}, clock), {110.0 + 42 * i, 150});
        strip->setMainlayer(panel);
        strip->setPart(i);
        strip->setLabelText(i == 0 ? "Kick" : i == 1 ? "Snare" : "Hats");
        strip->pan().setNormValue(0.3f + 0.2f * i);
        strip->send().setNormValue(0.2f * i);
        strip->fader().setValue(0.9f - 0.25f * i);
        strip->setIndicator(9 - 3 * i);
        if (i == 1) strip->solo().setValue(1);
        if (i == 2) strip->mute().setValue(1);
    }
    caption("Faders and mixer strips", {150, 140});

    // Pads: drum look lit and unlit, white look lit and unlit.
    std::vector<std::shared_ptr<RKPad>> pads;
    // Pads are stored in the order of the calls, and the glow check below relies on the lit drum
    // pad being at index 0 and the unlit one at index 1.
    auto padAt = [&](sg::Point at, int style, int color, bool on, const char* text, const char* key, int tag) {
        auto pad = place(std::make_shared<RKPad>(), at);
        pads.push_back(pad);
        pad->setMainlayer(panel);
        pad->setStyle(style);
        pad->setTag(tag);
        pad->setPadColor(color);
        pad->setPadON(on);
        pad->setText(text);
        pad->showLabel();
        // setKeyLabel() takes a pointer to a string, so the literal first needs a named one.
        const std::string k = key;
        pad->setKeyLabel(&k);
        // The big and small marks are switched oppositely, so each pad shows one of them on and
        // the other off.
        pad->setBigON(on);
        pad->setSmallON(!on);
    };
    padAt({310, 290}, 0, 2, true, "KICK", "C3", 0);
    padAt({400, 290}, 0, 5, false, "SNARE", "D3", 1);
    padAt({490, 290}, 1, 4, true, "HATS", "E3", 2);
    padAt({580, 290}, 1, 3, false, "CLAP", "F3", 3);
    caption("Pads: drum look lit / unlit, white look lit / unlit", {445, 232});

    // Bar selector, both models.
    auto bar1 = place(std::make_shared<QBBar>(WidgetDevice{}, clock), {620, 200});
    bar1->setMainlayer(panel);
    bar1->setModel(1);
    bar1->setBodyColor(app::rgbColor(60, 70, 60));
    bar1->changeHue();
    // The mode is set before either bar displays its cursors, so both models are drawn for the
    // same panel mode.
    panel->mode = 2;
    bar1->displayCursors();
    auto bar0 = place(std::make_shared<QBBar>(WidgetDevice{}, clock), {600, 160});
    bar0->setMainlayer(panel);
    bar0->setModel(0);
    bar0->displayCursors();
    caption("Bar selector: LCD and page buttons", {665, 140});

    // Touch pad.
    auto tpad = place(std::make_shared<QBTouchPad>(), {330, 170});
    tpad->setMainlayer(panel);
    tpad->vert().setHidden(false);
    tpad->horiz().setHidden(false);
    // The vertical line crosses at x 30 and the horizontal one at y 12. The pixel checks at the
    // end depend on both numbers.
    tpad->vert().setPosition({30, 0});
    tpad->horiz().setPosition({0, 12});
    caption("Touch pad with crosshair", {330, 120});

    // List in the flat and the 3D style, and a scroll view.
    auto list = place(std::make_shared<TAVTable>(150, 100), {90, 60});
    list->centered = false;
    list->setOutline(true);
    list->setOutlineColor(app::rgbColor(20, 20, 20));
    list->setSelectionColor(app::rgbColor(0, 90, 170));
    for (const char* name : {"Init", "Deep Bass", "Acid Line", "Soft Pad", "Bright Pluck"})
        list->addCellWithText(name, 20, 12, 0);
    list->addSeparatorAfter(1);
    // Rows 1 and 2 are compared below, so the row button goes on row 3, out of the way of the
    // samples.
    list->setSelectedIndex(2);
    list->showButtonOnCell(3, "Delete");
    // One second of frames for what has been placed so far. The 3D list and the scroll view are
    // made after this loop and are drawn without it.
    for (int i = 0; i < 60; ++i) scene->update(1.0 / 60);
    auto list3D = place(std::make_shared<TAVTable>(150, 100), {260, 60});
    list3D->style3D = true;
    list3D->setScissorsEnabled(true);
    for (const char* name : {"A01 House", "A02 Electro", "A03 Techno", "A04 Breaks", "A05 Dub", "A06 Trap"})
        list3D->addCellWithText(name, 20, 12, 0);
    list3D->setSelectedIndex(2);
    list3D->centerSelection(false);
    auto scroll = place(std::make_shared<TAVScrollView>(120, 100, clock), {380, 10});
    scroll->setVertical(true);
    for (int i = 0; i < 8; ++i) {
        // The labels get no parent here because the scroll view takes them through
        // addInternalChild(). They run from y 90 down to -50 in steps of 20, so the last three lie
        // below 0 and the page is taller than the view.
        auto row = app::tavLabel("Setting " + std::to_string(i + 1), "HelveticaNeue-Medium", 11, nullptr,
                                 {60, 90 - 20.0 * i});
        scroll->addInternalChild(row);
    }
    scroll->setPageHeight(200);
    // The cursor is made opaque by hand so that it shows in a still picture.
    scroll->cursor().setAlpha(1);
    scroll->update();
    caption("Lists: outlined with a row button, 3D style, scroll view", {600, 60});

    sg::SceneRenderer renderer(scene);
    renderer.render();
    const auto path = test::pictureFolder() / "app-widgets.png";
    // The picture is written before the pixel checks, so it is there to look at when one of them
    // fails.
    ASSERT_TRUE(renderer.image().writePng(path));

    // Every button style draws its lit state apart from its rest state.
    for (const auto& [off, on] : buttons)
        EXPECT_GT(largestDifference(renderer, *off, *on, {16, 8}), 60) << "button style " << on->style();
    // A fader's cap sits at its value: the one at 0.8 above the one at 0.2,
    // each over its own groove, drawn bright.
    const sg::Point high = test::centreInScene(faders[0]->knob()), low = test::centreInScene(faders[1]->knob());
    EXPECT_GT(high.y - low.y, 20);
    for (const auto& f : faders) {
        // The cap is light above and below its dark middle line.
        const sg::Point centre = test::centreInScene(f->knob());
        // The middle line of the cap is dark, so a single sample at the centre could miss the
        // light parts; the brightest of 21 samples from -5 to 5 points is used.
        double brightest = 0;
        for (double dy = -5; dy <= 5; dy += 0.5)
            brightest = std::max(brightest, test::brightness(test::pixelAt(renderer, {centre.x, centre.y + dy})));
        EXPECT_GT(brightest, 170) << f->text();
    }
    // A lit drum pad glows around its face; the unlit one beside it does not.
    for (int i : {0, 1}) {
        const sg::Rect face = pads[size_t(i)]->face().frame();
        // Two points left of the face at half its height: outside the face itself, where light can
        // only come from the glow or the surroundings.
        const sg::Point rim = pads[size_t(i)]->convertToScene({face.minX() - 2, face.midY()});
        const sg::Pixel seen = test::pixelAt(renderer, rim);
        if (i == 0) {
            EXPECT_GT(int(seen.r), seen.g + 60) << "the lit pad's glow: " << seen;
        } else {
            EXPECT_LT(int(seen.r), seen.g + 30) << "the unlit pad: " << seen;
        }
    }
    // The touch pad's crosshair: red on its lines, not between them.
    const sg::Pixel onLine = test::pixelUnder(renderer, *tpad, {30, -30});
    const sg::Pixel offLine = test::pixelUnder(renderer, *tpad, {50, -30});
    EXPECT_GT(int(onLine.r), onLine.g + 60) << onLine;
    EXPECT_LT(int(offLine.r), offLine.g + 30) << offLine;
    // The outlined list's selected row lies under its selection colour at
    // opacity 0.8, its other rows do not.
    const auto rowPixel = [&](int row) {
        const TAVCell& cell = *list->cellAtIndex(row);
        // 40 points in from the right end of the row, at the same place in each row so that the
        // two samples can be compared.
        return test::pixelAt(renderer, cell.convertToScene({cell.cellW() / 2 - 40, 0}));
    };
    const sg::Pixel selected = rowPixel(2), plain = rowPixel(1);
    // The expected colour is the selection laid over the neighbouring row's pixel. Over pure white
    // it would be about (51, 123, 187), for instance green 90 * 0.8 + 255 * 0.2 = 123. The check
    // on the plain row makes sure that there is a light ground to tint.
    EXPECT_LE(test::channelDistance(selected, test::over(app::rgbColor(0, 90, 170), 0.8, plain)), 16) << selected;
    EXPECT_GT(test::brightness(plain), 150) << plain;
}

}  // namespace
}  // namespace tonvaro
