/*
 * Plays the panel's alerts and document picker without a window, through typed keys, taps and
 * direct calls. Alerts go to the fixture's presenter, which sends input to the newest one; each
 * answer arrives at record() as a button index with optional text and is kept in order. Pickers
 * are either the fixture's own or built on its sample folder, and report through their choose and
 * cancel callbacks. A last test draws every dialog state to a picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/Resources.h"
#include "platform/sg/Image.h"
#include "platform/sg/Touch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TAVAlert.h"
#include "platform/ui/views/PanelAlertView.h"
#include "platform/ui/views/PanelDocumentPicker.h"
#include "plugin/ui/PanelAlertPresenter.h"
#include "platform/files/ScratchDataRoot.h"
#include "tools/panelshot/DialogFixture.h"
#include "tests/support/PictureProbe.h"

namespace fs = std::filesystem;

namespace tonvaro {
namespace {

using Answer = std::pair<int, std::optional<std::string>>;

// A tap at a point of a node's space, as the window delivers it.
void tapAt(const sg::Node& node, sg::Point inNode, PanelAlertPresenter& presenter) {
    // The presenter takes touches in the space of the topmost node, so the climb goes on until a
    // node has no parent.
    const sg::Node* top = &node;
    while (top->parent()) top = top->parent();
    const sg::Point inScene = node.convertPointTo(inNode, *top);
    ASSERT_TRUE(presenter.handleTouch(sg::Touch(1, sg::TouchPhase::Began, inScene, inScene, 0)));
    // Same finger id and same point as the touch-down, so the pair counts as a tap and not as a
    // drag.
    presenter.handleTouch(sg::Touch(1, sg::TouchPhase::Ended, inScene, inScene, 0.1));
}

sg::Point centre(const sg::Rect& r) { return {r.midX(), r.midY()}; }

class PanelDialogsTest : public ::testing::Test {
protected:
    // Declared before the fixture, so the scratch folder exists when the fixture is built and is
    // removed after it.
    files::ScratchDataRoot root;
    DialogFixture fixture{1};
    std::vector<Answer> answers;
    TAVAlert::Handler record() {
        return [this](int button, std::optional<std::string> text) { answers.emplace_back(button, text); };
    }
};

TEST_F(PanelDialogsTest, TextAlertTakesTypedTextAndCancelReturnsNothing) {
    auto alert = TAVAlert::inputTextTitle("Rename Pattern", "", "Init", "OK", "Cancel", record());
    ASSERT_NE(alert, nullptr);
    auto view = fixture.presenter().present(alert->alert());
    // Typing goes on at the end of the given text: Init loses its t, "Intro 2" makes "IniIntro 2",
    // and the next delete takes the 2. The accented letter is two bytes in UTF-8, and one delete
    // must take both.
    EXPECT_TRUE(fixture.presenter().deleteBackward());
    for (const char* key : {"I", "n", "t", "r", "o", " ", "2"}) fixture.presenter().insertText(key);
    fixture.presenter().deleteBackward();
    fixture.presenter().insertText("\u00e9");
    fixture.presenter().deleteBackward();  // a whole character
    EXPECT_EQ(view->fieldText(), "IniIntro ");
    fixture.presenter().pressReturn();
    EXPECT_FALSE(fixture.presenter().isShowingAlert());
    ASSERT_EQ(answers.size(), 1u);
    // Return answers as OK, which a text alert reports as 1 together with the text.
    EXPECT_EQ(answers[0], Answer(1, "IniIntro "));

    auto second = TAVAlert::inputTextTitle("Rename Pattern", "", "Init", "OK", "Cancel", record());
    auto secondView = fixture.presenter().present(second->alert());
    tapAt(*secondView, centre(secondView->buttonFrame(1)), fixture.presenter());
    ASSERT_EQ(answers.size(), 2u);
    // Cancel is frame 1 in the view but is reported as 0, with no text. Alerts made by
    // alertWithTitle report the frame's own index instead.
    EXPECT_EQ(answers[1], Answer(0, std::nullopt));
    EXPECT_FALSE(fixture.presenter().pressReturn());  // nothing shows any more
}

TEST_F(PanelDialogsTest, ButtonsKeepTheirOrderAndTheNewestAlertTakesInput) {
    const std::vector<std::string> titles{"Quantize note Start", "Quantize note Length", "Quantize Start & Length",
                                          "Cancel"};
    auto first = TAVAlert::alertWithTitle("Quantize Part", "Select quantize note method:", titles, record());
    auto firstView = fixture.presenter().present(first->alert());
    ASSERT_EQ(firstView->buttonCount(), 4u);
    // Four buttons are stacked, with y falling from each to the next; the two of the second alert
    // stand side by side.
    for (size_t i = 1; i < 4; ++i) EXPECT_LT(firstView->buttonFrame(i).midY(), firstView->buttonFrame(i - 1).midY());
    auto second = TAVAlert::alertWithTitle("Clone Bar?", "Proceed?", {"Yes", "Cancel"}, record());
    auto secondView = fixture.presenter().present(second->alert());
    EXPECT_LT(secondView->buttonFrame(0).midX(), secondView->buttonFrame(1).midX());
    EXPECT_EQ(fixture.presenter().topAlert(), secondView);
    fixture.presenter().pressEscape();  // the last button
    EXPECT_EQ(fixture.presenter().topAlert(), firstView);
    tapAt(*firstView, centre(firstView->buttonFrame(2)), fixture.presenter());
    // Escape gave 1, the last of the second alert's two buttons; the tap gave 2 on the first
    // alert, which was on top again.
    EXPECT_EQ(answers, (std::vector<Answer>{{1, std::nullopt}, {2, std::nullopt}}));
}

TEST_F(PanelDialogsTest, PickerBrowsesAndReturnsTheChosenFiles) {
    ASSERT_TRUE(fixture.enter("picker"));
    PanelDocumentPicker& picker = *fixture.picker();
    std::vector<std::string> names;
    for (const auto& entry : picker.entries()) names.push_back(entry.name);
    // Folders come before files, each group by name, and an extension in capitals still counts as
    // a sound file.
    EXPECT_EQ(names, (std::vector<std::string>{"Breaks", "One Shots", "Vocals", "Clap.WAV", "Hat Open.flac",
                                               "Kick 808.wav", "Perc Loop 120.wav", "Snare Tight.aif"}));
    const fs::path samples = fixture.pickerFolder();
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // folder is opened.
    std::ofstream(samples / "Breaks" / "Amen.wav") << "x";
    picker.tapEntry("Breaks");
    EXPECT_EQ(picker.folder(), samples / "Breaks");
    picker.goUp();
    EXPECT_EQ(picker.folder(), samples);

    std::vector<fs::path> picked;
    auto own = std::make_shared<PanelDocumentPicker>(
        PanelDocumentPicker::Options{.multiple = true, .extensions = {"wav", "flac"}, .startFolder = samples},
        sg::Size{480, 360}, [&](std::vector<fs::path> paths) { picked = std::move(paths); }, nullptr);
    own->choose();  // nothing marked: nothing happens
    EXPECT_TRUE(picked.empty());
    own->tapEntry("Kick 808.wav");
    own->tapEntry("Clap.WAV");
    own->tapEntry("Snare Tight.aif");  // not listed for these extensions
    own->choose();
    // The paths come back in list order, not in the order of the taps: Kick was marked first, yet
    // Clap leads. The extension wav also matches WAV.
    EXPECT_EQ(picked, (std::vector<fs::path>{samples / "Clap.WAV", samples / "Kick 808.wav"}));
}

TEST_F(PanelDialogsTest, FolderPickerAndCancel) {
    ASSERT_TRUE(fixture.enter("picker"));
    const fs::path samples = fixture.pickerFolder();
    std::vector<fs::path> picked;
    bool cancelled = false;
    // In this kind a tap on a folder marks it, where the file picker above opens it at once.
    PanelDocumentPicker::Options options{.kind = PanelDocumentPicker::Kind::Folder, .startFolder = samples};
    auto folders = std::make_shared<PanelDocumentPicker>(
        options, sg::Size{480, 360}, [&](std::vector<fs::path> paths) { picked = std::move(paths); },
        [&] { cancelled = true; });
    EXPECT_EQ(folders->entries().size(), 3u);  // folders only
    folders->tapEntry("Vocals");
    EXPECT_EQ(folders->folder(), samples);  // the first tap marks
    folders->choose();
    // The result is the marked folder, not the one being browsed.
    EXPECT_EQ(picked, (std::vector<fs::path>{samples / "Vocals"}));

    auto other = std::make_shared<PanelDocumentPicker>(options, sg::Size{480, 360}, nullptr, [&] { cancelled = true; });
    other->cancel();
    EXPECT_TRUE(cancelled);
}

// Each dialog state rendered and kept in the test pictures folder for a person
// to look at.
TEST(PanelDialogsPictures, EveryStateRenders) {
    files::ScratchDataRoot root;
    for (const std::string& state : DialogFixture::stateNames()) {
        // A new fixture for each state, so no dialog of the state before is left in the picture.
        DialogFixture fixture(2);
        ASSERT_TRUE(fixture.enter(state)) << state;
        const sg::Image& image = fixture.render();
        EXPECT_TRUE(image.writePng(test::pictureFolder() / ("dialog-" + state + ".png")));
        EXPECT_EQ(image.width(), 960);
    }
}

}  // namespace
}  // namespace tonvaro
