#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/panel/PanelContent.h"
#include "app/ui/widgets/AppWidgetPanel.h"
#include "platform/sg/Node.h"

namespace tonvaro {

class AppEngine;
class QBFader;
class RKKnob;
namespace sg {
class Touch;
}

// The app's front-panel content: the edit page with the screen, the mixer
// page, the buttons, pads and touch pad that stay on the panel, and the
// routing of every touch of the panel to them. The widgets ask it what they
// need through AppWidgetPanel. Main thread only.
//
// The member functions live in one source file per concern, named after the
// blocks below.
class PanelPages : public PanelContent, public AppWidgetPanel, public std::enable_shared_from_this<PanelPages> {
public:
    explicit PanelPages(AppEngine& engine);
    ~PanelPages() override;

    // ---- pages, layout, touches (app28a)
    // PanelContent
    void build(MainLayer& panel) override;
    QBScreen* screen() const override { return screen_.get(); }
    void selectPart(int part) override;
    void openPage(int page) override;
    void changeSkinPresetTo(int preset) override;
    void changeTapOrLoop() override;
    void lightSelectionMode(int mode) override;
    void blowSpeaker(float amplitude) override;
    void showPartMeter(const std::array<float, 10>& opacities) override;

    // AppWidgetPanel
    QBDSP* engine() const override;
    bool shiftHeld() const override;
    bool stepEditor() const override { return stepEditor_; }
    int frameCount() const override;
    void setFrameCount(int count) override;
    int frameCountShift() const override;
    sg::Color editLinesColor() const override;
    void startDraggingPart(int part) override;
    void partDragToPosition(sg::Point inWorld) override;
    void endDraggingPart() override;
    void showMessage(const std::string& text) override;
    void setStepCursor(int step) override;
    void showPartColor() override;

    // Touch routing of the whole panel; a cancel is handled as an end.
    void touchBegan(const sg::Touch& touch);
    void touchMoved(const sg::Touch& touch);
    void touchEnded(const sg::Touch& touch);
    // Drops every touch (before a system view covers the panel).
    void releaseTouches();
    int touchesHeld() const { return touchesHeld_; }
    // 0 the edit page, 1 the mixer.
    int screenPage() const { return screenPage_; }

    // ---- transport, songs, pattern commands (app28b)
    // PanelContent
    void transportButton(int action) override;
    void updateTransportButtons() override;
    void setTapLight(int value) override;
    void patternChanged() override;
    void importPatternFile(const std::string& path) override;
    void importBankFile(const std::string& path) override;
    void importSongFile(const std::string& path) override;
    void sampleFilesChanged() override;
    // AppWidgetPanel
    std::shared_ptr<RKButton> recButton() const override;
    void showPresetName() override;

    // ---- pads (pads)
    // PanelContent
    void setPadMode(int mode) override;
    void displayPadMode() override;
    void displayCursorsAndPads() override;
    // AppWidgetPanel
    bool sliceEditor() const override;
    int curSlice() const override;
    int padMode() const override;
    std::shared_ptr<RKPad> pad(int index) const override;
    int noteForPad(int index) const override;
    int tpadmode() const override;
    void showCurrentSlice() override;
    void displayPads() override;
    void displayKeyLabels() override;
    int editStep() const override;
    void setEditStepMulti(int count) override;

    // ---- mixer, MIDI learn, parameter display, undo (app28c)
    // PanelContent
    void updateControlWithParameter(QBParam address) override;
    void refreshMixer() override;
    void specialMidiControl(int32_t command, int32_t value, int32_t kind) override;
    void stopRecording() override;
    // AppWidgetPanel
    bool midiLearnArmed() const override;
    void setMidiLearnControl(std::shared_ptr<AppControl> control) override;
    void setTurnLearnOff(bool turnOff) override;
    void showParameter(QBParam address) override;
    void sendMidiControlChange(int32_t code, int32_t value, int32_t part) override;

private:
    // ---- pages, layout, touches (app28a)
    AppEngine& engine_;
    MainLayer* panel_ = nullptr;
    std::shared_ptr<QBScreen> screen_;
    int screenPage_ = 0;
    int touchesHeld_ = 0;
    bool stepEditor_ = false;

    // ---- transport, songs, pattern commands (app28b)

    // ---- pads (pads)

    // ---- mixer, MIDI learn, parameter display, undo (app28c)
};

}  // namespace tonvaro
