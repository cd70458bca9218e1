#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/panel/PanelContent.h"
#include "app/ui/panel/PanelGeometry.h"
#include "app/ui/panel/TapTempo.h"
#include "app/ui/widgets/AppWidgetPanel.h"
#include "app/ui/widgets/WidgetDevice.h"
#include "panel/MasterMeter.h"
#include "panel/MixerStripDrag.h"
#include "panel/PadPanel.h"
#include "panel/PanelEffect.h"
#include "platform/plist/Value.h"
#include "platform/sg/Node.h"

namespace tonvaro {

class AppController;
struct ModeButtonMenu;
class AppEngine;
class AppSettingsPageHost;
class PagesScreenHooks;
class QBBar;
class QBChannel;
class QBFader;
class QBTouchPad;
class RKKnob;
struct one_parameter;
class SettingsPage;
struct SettingsActionServices;
class TAVAudio;
namespace sg {
class Clock;
class Touch;
}

// The app's front-panel content: the edit page with the screen, the mixer
// page, the buttons, pads and touch pad that stay on the panel, and the
// routing of every touch of the panel to them. The widgets ask it what they
// need through AppWidgetPanel. Main thread only.
//
// The member functions live in one source file per concern, named after the
// blocks below.
class PanelPages : public PanelContent,
                   public AppWidgetPanel,
                   public std::enable_shared_from_this<PanelPages> {
public:
    explicit PanelPages(AppEngine& engine);
    ~PanelPages() override;

    // ---- pages, layout, touches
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
    void updateControls() override;
    // SONG lit, WRITE's and COPY's upper captions, the edit lines and the
    // song-mode labels follow the Song Mode setting.
    void enterSongMode() override;

    // AppWidgetPanel
    QBDSP* engine() const override;
    bool shiftHeld() const override;
    bool stepEditor() const override;
    int frameCount() const override;
    void setFrameCount(int count) override;
    int frameCountShift() const override;
    sg::Color editLinesColor() const override;
    void showMessage(const std::string& text) override;
    void setStepCursor(int step) override;
    void showPartColor() override;
    void setTurnLearnOff(bool turnOff) override { turnLearnOff_ = turnOff; }

    // Touch routing of the whole panel; a cancel is handled as an end.
    void touchBegan(const sg::Touch& touch);
    void touchMoved(const sg::Touch& touch);
    void touchEnded(const sg::Touch& touch);
    // Drops every touch (before a system view covers the panel).
    void releaseTouches();
    int touchesHeld() const { return touchesHeld_; }
    // 0 the edit page, 1 the mixer.
    // The pages a screen page number names.
    static constexpr int kEditPage = 0, kMixerPage = 1;
    int screenPage() const { return screenPage_; }
    // Whether a finger holds one of the buttons that change what a pad does.
    bool buttonHeld(PadButton button) const;
    // The captions and colours of the pitch, edit 1 and edit 2 knobs for the
    // current part.
    void updateEditLabels();
    // The touch pad and the bar selector, or null before build().
    QBTouchPad* touchPad() const;
    QBBar* barControl() const;
    // What the screen asks the panel to do (its panelEffectHandler): the
    // value and, for names the user typed, the text. The effects of the
    // audio and MIDI host and of the file imports are performed by handlers
    // other parts of the app set here.
    using PanelEffectHandler = std::function<void(int value, const std::string& text)>;
    void setPanelEffect(PanelEffect effect, PanelEffectHandler handler);
    void performPanelEffect(PanelEffect effect, int value, const std::string& text);
    // Runs the handler set with setPanelEffect; false when none is set.
    bool runPanelEffect(PanelEffect effect, int value, const std::string& text);

    // The menu column's handlers; the screen presses them too.
    void enterButton();
    void exitButton();
    void upButton();
    void downButton();
    bool shiftLocked() const { return shiftLock_; }
    void cancelShiftLock();

    // Control factories: each adds the control to `parent` and to its list.
    // A knob or fader bound to a part or pattern parameter takes that
    // parameter's range and kind; the marks label the knob's positions 0,
    // 0.5 and 1.
    using KnobMarks = std::array<std::optional<std::string>, 3>;
    std::shared_ptr<RKButton> printButton(sg::Node& parent, const std::string& text, sg::Point position);
    std::shared_ptr<RKKnob> printKnob(sg::Node& parent, const std::string& text, int32_t parameter,
                                      const KnobMarks& marks, const sg::Color& color, sg::Point position);
    std::shared_ptr<QBFader> printFader(sg::Node& parent, const std::string& text, int32_t parameter,
                                        sg::Point position);
    const PanelGeometry& geometry() const { return geometry_; }
    // The control lists, in creation order.
    const std::vector<std::shared_ptr<RKButton>>& buttons() const { return buttons_; }
    const std::vector<std::shared_ptr<RKKnob>>& knobs() const { return knobs_; }
    const std::vector<std::shared_ptr<QBFader>>& faders() const { return faders_; }

    // ---- transport, songs, pattern commands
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
    // The handlers of WRITE, SHIFT+WRITE, COPY, SHIFT+COPY (CLEAR) and SONG,
    // and the 4th transport button as the loop button.
    void writeButton();
    void writeMenu();
    void copyButton();
    void clearButton();
    void songButton();
    // Every user pattern and song deleted, one empty song left.
    void deleteAllUserPatterns();
    void loopButtonPressed();
    void loopButtonReleased();
    // The screen's sync icon by who leads the tempo: 1 Link, 3 MIDI clock, 0
    // the app itself.
    void updateLinkState();
    // Opens a pattern or song position (-101 the next one) into the
    // background bank; codes out of range fall back as the shared rule says.
    bool openPattern(int32_t code) override;
    void showPresetNameOfPattern(int32_t code);
    void rename();
    // 1 with a name renames the pattern; -1 cancels.
    void endRename(int result, std::optional<std::string> name);
    // What the screen's song and pattern menus ask of the panel.
    // The song-position menu (song mode) of position `position` of song `song`.
    void songFuncMenu(int song, int position);
    // Songs (their positions hold user patterns).
    void addNewSong(const std::string& name);
    void addToSong();
    void duplicatePattern();
    void addPattern(int32_t pattern, int song, int position, bool insert);
    void removePosition(int position, int song);
    void deleteSong(int song, bool withPatterns);
    void cloneSong();
    // Saves the current part's sound as a user part preset, asking its name.
    void savePartPreset();
    // Deletes the user part preset of the preset browser's row tagged `tag`.
    void deletePartPreset(int64_t tag);

    // ---- pads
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
    // The touch-pad mode buttons change the mode bits.
    void setTpadmode(int bits);
    void showCurrentSlice() override;
    void displayPads() override;
    void displayKeyLabels() override;
    int editStep() const override;
    void setEditStepMulti(int count) override;
    // Makes `part` current through the shared part selection (pads, knobs,
    // screen); the panel's selectPart() runs it.
    void selectPartWithPads(int part);
    // A pad pressed at (x, y) inside it (0..1 each), and released.
    void tapPadBegin(int pad, double x, double y);
    void tapPadEnd(int pad);
    void displayTpadMode();
    void displayPadLabels();
    // The step-entry and erase undo sessions end with the gesture's last touch.
    void endPadUndoSessions();
    // The pads' logic over this panel and its engine (after build()).
    PadPress& padPress();
    void displayCursors();

    // ---- mixer, MIDI learn, parameter display, undo
    // PanelContent
    void updateControlWithParameter(QBParam address) override;
    void refreshMixer() override;
    void specialMidiControl(int32_t command, int32_t value, int32_t kind) override;
    void stopRecording() override;
    // AppWidgetPanel
    bool midiLearnArmed() const override;
    void setMidiLearnControl(std::shared_ptr<AppControl> control) override;
    void showParameter(QBParam address) override;
    void sendMidiControlChange(int32_t code, int32_t value, int32_t part) override;
    void startDraggingPart(int part) override;
    void partDragToPosition(sg::Point inWorld) override;
    void endDraggingPart() override;
    // Sets every control of the edit page from the engine.
    void readControls();
    // -1 undo, 1 redo.
    void undoRedo(int direction);
    void cancelMidiLearn();
    // Per frame on the mixer page.
    void updateMixer() override;
    // The mixer page (page layer 1): sixteen strips and the master section.
    // build() draws it once; a change of the Channels Order draws it again.
    void drawMixer();
    void redrawMixer();
    void refreshMixerChannel(int part);
    // One column of the master meter (0 left, 1 right) at a level -1..14.
    void setMasterMeter(int channel, int level);
    // Every control from the engine: the edit page, the mixer on its page,
    // the touch-pad mode and the labels.
    void refreshAllControls();
    // WRITE while a control is armed: the learned map is kept.
    void saveMidiLearn();
    // Per frame: a controller caught while learning shows on the screen; a
    // learn that catches none within its wait is cancelled.
    void midiLearnFrame();
    AppControl* midiLearnControl() const { return midiLearnControl_.get(); }
    QBChannel* channel(int part) const { return channel_[size_t(part & 15)].get(); }
    // The master section's backing, or null before the mixer is drawn.
    sg::Node* masterSection() const { return masterGrad_.get(); }
    RKButton* limButton() const { return limButton_.get(); }
    RKKnob* sendFxMasterKnob() const { return sendFxMasterKnob_.get(); }
    QBFader* masterFader() const { return masterFader_.get(); }
    // The Launchpad's frame on the mixer page, or null before it is drawn.
    sg::Node* lpCursor() const { return lpCursor_.get(); }
    // The limiter's light on the master section, or null before it is drawn.
    sg::Node* limiterLight() const { return limiterPeak_.get(); }
    // The level a master meter column holds as its peak, -1 none.
    int masterPeak(int channel) const { return masterPeaks_[size_t(channel & 1)].heldPeak(); }

    // ---- skins, settings page, screen hooks
    // The settings page over the panel, made once the panel is in its scene
    // (the layer above the panel holds it); the settings button shows it.
    void addSettingsPage(TAVAudio& audio, AppController& app, std::shared_ptr<const sg::Clock> clock);
    SettingsPage* settingsPage() const { return settingsPage_.get(); }
    // What the settings page's action items call on; null before the page.
    SettingsActionServices* settingsActions();
    RKButton* settingsButton() const { return settingsButton_.get(); }
    void showSettingsPage();
    // The skin: while the custom skin is current its edits are kept in the
    // custom record; the restyling methods follow single skin settings.
    void saveCustomSkin();
    void changePadStyle();
    void changeButtonsStyle();
    void changeKnobsStyle();
    void changeFont();
    void changeBackgroundColor();
    void changeBackgroundTexture();
    void changeKnobsColor();
    // The screen's hooks into the pages.
    PagesScreenHooks* screenHooks() const { return screenHooks_.get(); }

private:
    // ---- pages, layout, touches
    WidgetDevice widgetDevice() const;
    void addScreen();
    void wireScreen();
    void drawPages();
    void drawSeparatorsAndTitles(sg::Node& edit);
    void drawMenuColumn(sg::Node& edit);
    void drawEditKnobs(sg::Node& edit);
    void drawTypeButtons(sg::Node& edit);
    void drawPageButtons();
    void drawPadModeButtons();
    void drawEditButtons();
    void drawTouchPad(sg::Node& edit);
    void drawShiftAndDataKnob(sg::Node& edit);
    void drawTransport();
    void drawPartButtons();
    void drawBarAndPads();
    void drawPartMeter(sg::Node& edit);
    void pressWave();
    void pressKeysOrChords(int mode);
    void pressTouchPadMode(int button);
    // Closes the menus or opens a parameter's menu, as a mode button asks.
    void followModeButtonMenu(const ModeButtonMenu& menu);
    void pressEdit();
    void pressShift();
    void releaseShift();
    void lockShift();
    void pressPart(int direction);
    void turnDataKnob(int detents);
    int selectionMode() const;
    void showPage(int page);
    std::vector<QBChannel*> mixerStrips() const;
    bool inHomeIndicatorZone(const sg::Touch& touch) const;
    void cancelPendingPattern();
    void setShift(bool held);
    void eraseUnderHeldPads();

    AppEngine& engine_;
    PanelGeometry geometry_{};
    MainLayer* panel_ = nullptr;
    std::shared_ptr<QBScreen> screen_;
    // 0 the edit page with the screen, 1 the mixer, 2 empty.
    std::array<std::shared_ptr<sg::Node>, 3> pageLayer_;
    // Every button, knob and fader in creation order: touch routing,
    // restyling, MIDI learn and refreshes walk these.
    std::vector<std::shared_ptr<RKButton>> buttons_;
    std::vector<std::shared_ptr<RKKnob>> knobs_;
    std::vector<std::shared_ptr<QBFader>> faders_;
    std::shared_ptr<RKButton> playButton_, stopButton_, tapButton_, recButton_, writeButton_, shiftButton_,
        copyButton_, undoButton_, enterButton_, exitButton_, menuUpButton_, menuDownButton_, waveTypeButton_,
        filterTypeButton_, modTypeButton_, ifxTypeButton_, muteButton_, jumpButton_, keyboButton_, eraseButton_,
        triggerButton_, seqButton_, chordsButton_, sliceButton_, partLeftButton_, partRightButton_, songButton_,
        mixerButton_, settingsButton_, editorButton_;
    std::array<std::shared_ptr<RKButton>, 4> touchButtons_;
    std::shared_ptr<RKKnob> valuejog_, pitchKnob_, edit1Knob_, edit2Knob_;
    std::array<std::shared_ptr<RKPad>, 16> pads_;
    std::shared_ptr<QBTouchPad> touchPad_;
    std::shared_ptr<QBBar> barControl_;
    std::shared_ptr<sg::Node> loopButtonIcon_, editLines_, songModeLabel_, padbar1_, padbar2_;
    std::array<std::shared_ptr<sg::Node>, 10> partIndicator_;
    int screenPage_ = 0;
    int touchesHeld_ = 0;
    bool ignoreTouch_ = false;
    bool turnLearnOff_ = false;
    bool shiftLock_ = false;
    // The undo session erase mode adds the cleared steps to while pads are held.
    uint32_t eraseUndoSession_ = 0;
    std::map<PanelEffect, PanelEffectHandler> panelEffects_;

    // ---- transport, songs, pattern commands
    class TransportWidgets;
    class OpeningPanel;
    class EditPanel;
    void pressStop();
    void tapTempo();
    void patternMenuChoice(int choice);
    void initCurrentPattern();
    void saveToNewSlot(int32_t start, const std::string& message);
    void revertToSaved();
    void saveCurrentSong();
    void pasteChoice(int choice);
    void clearChoice(int choice);
    void savePartPresetAs(const std::string& name, int32_t slot);
    void copySongPosition();
    void pasteSongPosition(int choice);
    void showCopyLight();
    void songMenuChoice(int song, int position, int choice);
    void deletePosition(int song, int position);
    void openSongPosition(int song, int position);
    void refreshPatternList();
    void present(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                 std::function<void(int)> chosen);
    // A question with a text field (`text` to start with); Cancel answers 0.
    void askText(const std::string& title, const std::string& message, const std::string& text,
                 const std::string& ok, std::function<void(int, std::optional<std::string>)> answer);
    uint32_t recordUndoSessionID_ = 0;
    TapTempo tapTempo_;
    std::optional<plist::Dictionary> copiedSongPattern_;

    // ---- pads
    // The pad logic's view of the panel (PadPanel), kept apart from the
    // widgets' view of it.
    class PadSide;
    bool tabletPads() const;
    // The pads keep the notes they play for the touch pad's arpeggio.
    void recordPadNotes();
    // Shared: their types are complete only in the pads file.
    std::shared_ptr<PadSide> padSide_;
    std::shared_ptr<PadPress> padPress_;
    int jumpSyncMode_ = 0, curSlice_ = 0;
    bool sliceEditor_ = false;
    uint32_t seqUndoSession_ = 0;

    // ---- mixer, MIDI learn, parameter display, undo
    void ensureMixer();
    RKButton* learnedButton(int32_t code);
    void drawMasterSection(sg::Node& page);
    void drawMasterMeter(sg::Node& master);
    void drawLaunchpadCursor(sg::Node& page);
    void dropMixerControls();
    // 8 when parts 9-16 stand left of parts 1-8, else 0.
    int mixerSwap() const;
    double slotX(int slot) const;
    void glideStrip(int part, int slot);
    void followMasterMeterRate();
    sg::Node* mixerPage() const { return pageLayer_[1].get(); }
    void showParameterInSampleView(int part);
    void writeParameterToHeldStep(QBParam address, const one_parameter& row, float value);
    int heldPadCount() const;

    std::array<std::shared_ptr<QBChannel>, 16> channel_;
    std::shared_ptr<sg::Node> masterGrad_, limiterPeak_, lpCursor_, dragShade_;
    std::shared_ptr<RKButton> limButton_;
    std::shared_ptr<RKKnob> sendFxMasterKnob_;
    std::shared_ptr<QBFader> masterFader_;
    std::array<std::array<std::shared_ptr<sg::Node>, MasterMeter::kSegments>, 2> masterMeter_;
    // Rebuilt when the frame-rate tier changes, so the hold keeps its time.
    std::array<MasterMeter, 2> masterPeaks_{MasterMeter(kMasterPeakHoldFrames), MasterMeter(kMasterPeakHoldFrames)};
    int masterPeakShift_ = 0;
    float chanW_ = 38;
    std::optional<MixerStripDrag> drag_;
    // The slot each strip glides to during a drag, -1 none.
    std::array<int, 16> glidingTo_{};
    std::shared_ptr<AppControl> midiLearnControl_;
    int32_t learnTimer_ = 0;
    static constexpr int kMasterPeakHoldFrames = 40;

    // ---- skins, settings page, screen hooks
    void connectScreenHooks();
    void disconnectScreenHooks();
    void followPatternInBrowser();
    // The settings page's share of the routing: true when the touch is the
    // page's (or closed it).
    bool settingsTouchBegan(const sg::Touch& touch);
    bool settingsTouchMoved(const sg::Touch& touch);
    void settingsTouchEnded(const sg::Touch& touch);
    void setBlacking(bool shown);
    // The screen's two gloss pictures follow the glow setting and the page.
    void showScreenGlow();
    std::shared_ptr<sg::Node> screenGlow_, screenGlow2_;
    std::unique_ptr<PagesScreenHooks> screenHooks_;
    std::unique_ptr<AppSettingsPageHost> settingsHost_;
    std::shared_ptr<SettingsPage> settingsPage_;
};

}  // namespace tonvaro
