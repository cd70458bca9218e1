#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/QBParam.h"
#include "engine/core/one_note.h"
#include "panel/MasterMeter.h"
#include "panel/PadLights.h"
#include "panel/PadPress.h"
#include "panel/PartMeter.h"
#include "panel/RenderWatch.h"
#include "platform/plist/Value.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"
#include "platform/sg/Touch.h"
#include "plugin/UnitPanel.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

class PanelViewController;
struct ModeButtonMenu;
class QBDSP;
class SKBar;
class SKButton;
class SKChannel;
class SKControl;
class SKFader;
class SKKnob;
class SKPad;
class SKScreen;
class SKTouchPad;
class TAVLabel;
class TAVNode;
class TAVScroller;
class TAVSprite;
class TAVTouch;
class TonvaroAudioUnit;
struct SkinTargets;
struct global_settings;

// The plug-in's front panel: one scene node that builds the whole panel
// (backgrounds, the screen, the edit and mixer pages with their pads, knobs,
// faders and buttons), routes touches, runs the per-frame update and keeps
// the panel's own state (pad mode, pages, editors, MIDI learn, undo
// sessions). A new panel is built each time the plug-in's view is shown; it
// keeps its unit, and the unit reaches it while it is attached. Make it with
// std::make_shared: its controls hold it weakly. Main thread only.
class SKMainLayer : public sg::Node, public UnitPanel, public WidgetPanel, public ScreenPanel, public PadPanel {
public:
    // The panel's drawing scale in the host's view (its 667-point scene in
    // the 512-point-wide logical screen).
    static constexpr float kScaleFactor = 0.7676162f;
    // The panel's own scene width, in points.
    static constexpr float kSceneWidth = 667;
    // A panel torn down sooner than this after its view was loaded saves nothing.
    static constexpr double kMinimumLifeBeforeSaving = 3.0;

    // The current time in seconds, on the clock of the engine's
    // timeOfLastRender (hosttime::absoluteTime unless a test sets another).
    using Clock = std::function<double()>;

    SKMainLayer();
    ~SKMainLayer() override;

    // ----- life cycle and panel settings -----

    // Builds the panel for a unit (or for an engine alone when `unit` is
    // null: then no settings are read or written). Set the screen size, the
    // build (setMultiout) and the view controller first; attach the panel to
    // the unit (TonvaroAudioUnit::setMainlayer) after. A host that owns the
    // unit elsewhere passes a pointer that does not own it.
    void initializeWithAudioUnit(std::shared_ptr<TonvaroAudioUnit> unit, QBDSP* dsp);
    // Applies the settings saved in the unit and the shared options.
    void loadSettings();
    // Writes the panel's settings into the unit's settings (nothing without a unit).
    void saveSettings();
    // UnitPanel: the same into a given dictionary, as the unit saves its state.
    void saveSettings(plist::Dictionary& unitSettings) override;

    QBDSP* qbdsp() const override { return qbdsp_; }
    // WidgetHost: the same engine.
    QBDSP* engine() const override { return qbdsp_; }
    void setQbdsp(QBDSP* dsp) { qbdsp_ = dsp; }
    std::vector<std::shared_ptr<SKButton>>& buttons() override { return buttons_; }
    void setButtons(std::vector<std::shared_ptr<SKButton>> buttons) { buttons_ = std::move(buttons); }
    std::vector<std::shared_ptr<SKKnob>>& knobs() { return knobs_; }
    void setKnobs(std::vector<std::shared_ptr<SKKnob>> knobs) { knobs_ = std::move(knobs); }
    std::vector<std::shared_ptr<SKFader>>& faders() { return faders_; }
    void setFaders(std::vector<std::shared_ptr<SKFader>> faders) { faders_ = std::move(faders); }
    sg::Size screenSize() const { return screenSize_; }
    void setScreenSize(sg::Size size) { screenSize_ = size; }
    const std::shared_ptr<TonvaroAudioUnit>& audioUnit() const { return audioUnit_; }
    void setAudioUnit(std::shared_ptr<TonvaroAudioUnit> unit);
    bool multiout() const { return multiout_; }
    void setMultiout(bool multiout) { multiout_ = multiout; }

    // The view controller showing the panel (not owned), or null.
    PanelViewController* viewController() const { return viewController_; }
    void setViewController(PanelViewController* controller) { viewController_ = controller; }
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // ----- frame loop -----

    // One frame (60 a second): polls the engine and redraws what changed;
    // while attached to its unit it also carries out the engine's
    // main-thread requests.
    void update();
    // Lights the current part's ten meter LEDs for a level (-1 to 9).
    void setPartMeter(int level);
    void refreshAllControls() override;
    // Reloads every control of the edit page from the engine.
    void readControls() override;
    // Redraws the controls bound to one address.
    void updateControlWithParameter(QBParam address);
    // Shows a part parameter's name and value on the screen while it changes.
    void showParameter(QBParam address) override;
    void showParameter2(int32_t address) override { showParameter(QBParam(address)); }
    void tempoChanged() override;
    void stopRecording() override;

    // ----- parameter path and MIDI learn -----

    // The one entry for control changes: through the unit's parameter tree
    // (so that the host sees it) or straight to the engine without a unit.
    void safeSetParameter(QBParam address, float value) override;
    void safeSetParameter(int32_t address, float value) override { safeSetParameter(QBParam(address), value); }
    float safeSetDefaultParameterValue(QBParam address) override;
    // Passes a control's grab and release on to the unit, for the host.
    void parameterGesture(QBParam address, bool grabbed) override;
    std::shared_ptr<SKControl> midiLearnControl() const override { return midiLearnControl_; }
    // Arms a control for learning; null ends learning.
    void setMidiLearnControl(std::shared_ptr<SKControl> control) override;
    void saveMidiLearn();
    void cancelMidiLearn();
    // Performs a panel function the engine has mapped to a MIDI controller.
    void specialMidiControl(int32_t command, int32_t value, int32_t kind) override;

    // ----- transport and pattern switching -----

    // 0 stop, 1 play, 2 record.
    void transportButton(int action) override;
    void transportButton2(int action) { transportButton(action); }
    // The tap button in loop mode.
    void loopButtonPressed();
    void loopButtonReleased();
    void updateTransportButtons() override;
    void lightUpThePlay();
    void changeTapOrLoop() override;
    void mutesHaveChanged() override;
    void openPattern(int32_t code) override;
    void openPattern2(int32_t code) override;
    // The pattern's display name, none for codes without one.
    std::optional<std::string> makeNameOfPattern(int32_t code) const;
    void showPresetNameOfPattern(int32_t code);
    void showPresetName() override;
    static std::string stringByRemovingNonAsciiCharacters(const std::string& text);

    // ----- touch routing and navigation -----

    // The scene's touches, each wrapped and passed on below.
    void touchesBegan(const std::vector<sg::Touch>& touches);
    void touchesMoved(const std::vector<sg::Touch>& touches);
    void touchesEnded(const std::vector<sg::Touch>& touches);
    void touchesCancelled(const std::vector<sg::Touch>& touches);
    void touchBegan(const TAVTouch& touch);
    void touchMoved(const TAVTouch& touch);
    void touchEnded(const TAVTouch& touch);
    void touchCancelled(const TAVTouch& touch) { touchEnded(touch); }
    // Lets go of everything held.
    void releaseTouches() override;
    void enterButton();
    void exitButton();
    void upButton();
    void downButton();
    void cancelShiftLock();

    // ----- layout and pages -----

    // Control factories: each adds the new control to `parent` and to the
    // panel's list of its kind. Marks are placed at knob positions 0, 0.5
    // and 1 (none for an empty mark).
    static std::shared_ptr<SKButton> printButton(SKMainLayer& panel, sg::Node& parent, const std::string& text,
                                                 sg::Point position);
    static std::shared_ptr<SKKnob> printKnob(SKMainLayer& panel, sg::Node& parent, const std::string& text,
                                             sg::Point position, QBParam parameter, const std::string& markLow,
                                             const std::string& markMid, const std::string& markHigh, sg::Color color);
    static std::shared_ptr<SKFader> printFader(SKMainLayer& panel, sg::Node& parent, const std::string& text,
                                               sg::Point position, QBParam parameter);
    // Builds the pages and the fixed controls (once per panel).
    void drawPages();
    // Shows page 0 (edit) or 1 (mixer); the switch is immediate.
    void openPage(int page, bool animate);
    // Opens, toggles or closes a selection mode of the screen and lights the
    // matching button.
    void enterSelectionMode(int mode) override;

    // ----- pads, part selection and the mixer (the panel's shared parts) -----

    void selectPart(int part) override;
    void selectPart2(int32_t part) override { selectPart(part); }
    void setPadMode(int mode);
    void displayPadMode() override;
    void displayPads() override;
    void displayCursors() override;
    void displayPadLabels() override;
    void displayKeyLabels() override;
    void displayTpadMode();
    void updateEditLabels() override;
    void showCurrentSlice() override;
    void refreshMixer() override;
    void refreshMixerChannel(int part);
    void updateMixer();

    // ----- skins -----

    // Applies a skin preset (0..29; 29 the custom skin) and restyles the panel.
    void changeSkinPresetTo(int preset);
    void changeBackgroundColor();
    void changeBackgroundTexture();
    void changePadStyle();
    void changeButtonsStyle();
    void changeKnobsStyle();
    void changeFont();
    void changeKnobsColor();

    // ----- state the screen and the widgets read -----

    int selectionMode() const override { return selectionMode_; }
    void setSelectionMode(int mode) override { selectionMode_ = mode; }
    int screenPage() const override { return screenPage_; }
    bool stepEditor() const override { return stepEditor_; }
    void setStepEditor(bool open) override { stepEditor_ = open; }
    int editStep() const override { return editStep_; }
    void setEditStep(int step) override { editStep_ = step; }
    int editStepMulti() const override { return editStepMulti_; }
    void setEditStepMulti(int count) override { editStepMulti_ = count; }
    int editCursor() const override { return editCursor_; }
    void setEditCursor(int field) override { editCursor_ = field; }
    int frameCount() const override { return frameCount_; }
    void setFrameCount(int count) override { frameCount_ = count; }
    bool sampleEditor() const override { return sampleEditor_; }
    void setSampleEditor(bool open) override { sampleEditor_ = open; }
    bool sliceEditor() const override { return sliceEditor_; }
    void setSliceEditor(bool open) override { sliceEditor_ = open; }
    bool songEditor() const override { return songEditor_; }
    void setSongEditor(bool open) override { songEditor_ = open; }
    int padMode() const override { return padMode_; }
    int curSlice() const override { return curSlice_; }
    void setCurPartPeak(float peak) override { curPartPeak_ = peak; }
    int currentPartBus() const override;
    bool shiftHeld() const override { return shiftHeld_; }
    // SHIFT held or let go; the engine's copy is what the render thread reads.
    void setShiftHeld(bool held);
    int tpadmode() const override { return tpadmode_; }
    bool isOffline() const { return renderWatch_.isOffline(); }
    bool initializing() const override { return initializing_; }
    const PartMeter& partMeter() const { return partMeter_; }
    ScreenServices* screen() override;
    const std::shared_ptr<SKScreen>& skScreen() const { return screen_; }
    std::shared_ptr<SKPad> pad(int index) const override;
    bool anyPadPressed() const override;
    int noteForPad(int index) const override;
    sg::Color editLinesColor() const override;
    const std::shared_ptr<TAVNode>& pageLayer(int index) const { return pagelayer_[size_t(index)]; }

    // ----- what the screen and the widgets ask of the panel -----

    void setEnterButtonValue(int value) override;
    void blinkRecButton(int mask, int mode) override;
    void stopRecButtonBlinking() override;
    void setRecButtonValue(int value) override;
    void setTurnLearnOff(bool turnOff) override { turnLearnOff_ = turnOff; }
    void previewNote(int step, int number) override;
    void loadDefaultNoteFrom(int step) override;
    void rename() override;
    void waitForRenderCycle() override;
    void panelEffect(PanelEffect effect, int value) override;
    bool presentAlert(const std::shared_ptr<TAVAlert>& alert) override;
    bool presentDocumentPicker(PickerRequest request) override;

private:
    std::shared_ptr<SKMainLayer> self();
    std::shared_ptr<WidgetPanel> widgetPanel();
    global_settings& globals() const;
    double now() const { return clock_(); }
    // Lets the engine's posted main-thread requests run (the unit's own
    // kinds and this panel's).
    void performPostedRequests();

    // Construction (in the order initializeWithAudioUnit runs them).
    void resetPanelState();
    void loadSheets();
    void addBackgrounds();
    void addScreen();
    void addScroller();
    void finishSetup();

    // Frame loop steps.
    void checkOffline();
    void followCursor();
    void blinkShiftLock();
    void advanceLearnTimer();
    void flashTapButton();
    void countMenuIdle();
    void followPatternChange();
    void showKick();
    void eraseUnderCursors();
    void showPartMeter();
    void drainRefreshRing();
    void showLearnedController();
    void updateControls();

    // Settings.
    void applySharedOptions();
    void applyCustomSkin();
    SkinTargets skinTargets() const;

    // Layout pieces.
    void drawMenuButtons();
    void drawKnobColumns();
    void drawPadModeButtons();
    void drawEditButtons();
    void drawTouchPad();
    void drawShiftAndDataKnob();
    void drawTransport();
    void drawPartButtons();
    void drawPads();
    void drawPartIndicator();
    void pressEdit();
    void pressWrite();
    void pressShift();
    void releaseShift();
    void lockShift();
    void pressTouchPadMode(int button);
    // KEYS and CHORDS: the second press opens the key or chord-set menu.
    void pressKeysOrChords(int mode);
    void followModeButtonMenu(const ModeButtonMenu& menu);

    // The address a page-0 control of `parameter` acts on for the current part.
    QBParam addressForCurrentPart(int32_t parameter) const;
    void showMfxOnButton(int part);

    std::array<std::shared_ptr<TAVNode>, 3> pagelayer_;
    int jumpSyncMode_ = 0;
    std::shared_ptr<SKButton> playButton_, stopButton_, tapButton_, writeButton_, undoButton_, shiftButton_,
        mfxOnButton_, muteButton_, jumpButton_, keyboardButton_, eraseButton_, triggerButton_, seqButton_,
        chordsButton_, sliceButton_, partLeftButton_, partRightButton_, waveTypeButton_, filterTypeButton_,
        modTypeButton_, ifxTypeButton_;
    std::array<std::shared_ptr<SKButton>, 4> touchButtons_;
    int tapCounter_ = 0;
    std::array<double, 4> tapTimes_{};
    double tapTime_ = 0;
    int touchesHeld_ = 0;
    std::array<std::shared_ptr<TAVSprite>, PartMeter::kLeds> partIndicator_;
    PartMeter partMeter_;
    std::array<std::shared_ptr<SKChannel>, 16> channel_;
    std::shared_ptr<SKFader> masterFader_;
    std::shared_ptr<SKButton> limButton_;
    std::shared_ptr<SKKnob> sendFxMasterKnob_;
    std::shared_ptr<SKKnob> valuejog_;
    std::array<std::array<std::shared_ptr<TAVSprite>, 15>, 2> masterMeter_;
    std::shared_ptr<TAVSprite> limiterPeak_;
    std::array<int, 2> masterPeak_{-1, -1};
    std::shared_ptr<SKButton> copyButton_;
    int draggingPart_ = -1, draggingPartTo_ = -1;
    uint32_t SeqUndoSessionID_ = 0, EraseUndoSessionID_ = 0, RecordUndoSessionID_ = 0;
    std::shared_ptr<TAVSprite> toppanel_, midpanel_, botpanel_, toplogo_, padbar1_, padbar2_, masterGrad_;
    bool ignoreTouch_ = false;
    std::shared_ptr<TAVSprite> loopButtonIcon_;
    float chanW_ = 0;
    std::shared_ptr<TAVScroller> scroller_;
    std::shared_ptr<sg::Node> scrolllayer_;
    std::shared_ptr<SKButton> mixerButton_;
    std::shared_ptr<TAVSprite> editLines_;
    std::shared_ptr<SKBar> barControl_;
    std::shared_ptr<SKKnob> edit1Knob_, edit2Knob_, pitchKnob_;
    std::shared_ptr<SKControl> midiLearnControl_;
    int learnTimer_ = 0;
    bool turnLearnOff_ = false;
    int screenPage_ = 0;
    float curPartPeak_ = 0;
    std::shared_ptr<TAVLabel> songModeLabel_;
    std::shared_ptr<SKButton> editorButton_, recButton_;
    std::array<std::shared_ptr<SKPad>, 16> pads_;
    std::shared_ptr<SKButton> enterButton_, exitButton_, menuUpButton_, menuDownButton_;
    std::shared_ptr<SKScreen> screen_;
    std::shared_ptr<SKTouchPad> touchPad_;
    bool stepEditor_ = false, sampleEditor_ = false, sliceEditor_ = false, songEditor_ = false;
    int padMode_ = 1;
    int curSlice_ = 0, editStep_ = 0, editStepMulti_ = 0, editCursor_ = 0;
    bool shiftHeld_ = false, shiftLock_ = false;
    int tpadmode_ = 0;
    int selectionMode_ = 0;
    int frameCount_ = 0;
    RenderWatch renderWatch_;
    one_note defaultNote_{};
    bool initializing_ = false;
    bool multiout_ = false;
    QBDSP* qbdsp_ = nullptr;
    std::vector<std::shared_ptr<SKButton>> buttons_;
    std::vector<std::shared_ptr<SKKnob>> knobs_;
    std::vector<std::shared_ptr<SKFader>> faders_;
    std::shared_ptr<TonvaroAudioUnit> audioUnit_;
    sg::Size screenSize_{512, 358};
    PanelViewController* viewController_ = nullptr;
    Clock clock_;

    // transport, parameters and touches state

    // edit commands and mixer state
public:
    // The mixer page: built with the panel, rebuilt whole when the channels
    // order changes (its old controls leave the panel's control lists).
    void drawMixer();
    void redrawMixer();
    void setMasterMeter(int channel, int level);
    void unmuteAll();
    // The edit commands of WRITE, COPY and UNDO (with SHIFT: the pattern
    // menu, the clear menu and redo).
    void writeButton();
    void writeMenu();
    void endRename(int result, std::optional<std::string> name);
    void clearButton();
    void clearPartNotes(int part, int bar);
    void initPartSound(int part);
    void copyButton();
    void undoRedo(int direction);
    // What a choice of the paste and clear menus does (the menus' handlers).
    void pasteChoice(int choice);
    void clearChoice(int choice);

private:
    void pressCopy();
    void pressUndo();
    // Lights COPY while a part or a song step waits to be pasted.
    void showCopyLight();
    void drawMasterSection();
    void showLimiterLight();
    void dropMixerControls();
    void afterPartChange();
    void patternMenuChoice(int choice);
    void initCurrentPattern();
    void saveToNewSlot(int32_t start, const std::string& message);
    void presentChoices(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                        std::function<void(int)> chosen);
    void saveSong();
    void copySongStep();
    void pasteSongStep(int choice);
    void pasteIntoSong(bool insert);
    std::array<MasterMeter, 2> masterMeters_{MasterMeter(40), MasterMeter(40)};
    // One song step copied in song mode (COPY lights while it holds one).
    std::optional<plist::Dictionary> copiedSongPattern_;

    // ---- pads
public:
    // A pad's touch at (x, y) inside it (0..1 each) and its release, as the
    // pad's handlers report them.
    void tapPadBegin(int pad, double x, double y);
    void tapPadEnd(int pad);
    // The pads' logic over this panel and its engine.
    PadPress& padPress();

    // PadPanel: the panel's state and screen as the pad logic sees them.
    void storePadMode(int mode) override { padMode_ = mode; }
    int jumpSyncMode() const override { return jumpSyncMode_; }
    void setJumpSyncMode(int mode) override { jumpSyncMode_ = mode; }
    void setCurSlice(int slice) override { curSlice_ = slice; }
    void setSeqUndoSession(uint32_t id) override { SeqUndoSessionID_ = id; }
    bool buttonHeld(PadButton button) const override;
    int touchesHeld() const override { return touchesHeld_; }
    bool touchPadTouched() const override;
    bool arpeggioLatched() const override;
    int touchPadMode() const override { return tpadmode_; }
    void showMessage(const std::string& text) override;
    void setStepCursor(int step) override;
    void hideStepEditor() override;
    void hideAutomation() override;
    void showSampleView() override;
    void hideSampleView() override;
    void updateSampleView() override;
    void setSampleViewCentre(double centre) override;
    void schedulePartChange() override;
    void showPartNumber() override;
    void changeSongMutes() override;
    void setPadPressed(int pad, bool pressed) override;
    void clearKeyLabels() override;
    void lightSelectedPad(int part) override;
    void resetPeakIndicator() override;

private:
    // Hands a new pad's touches to the pad logic.
    void connectPad(SKPad& pad);
    void recordPadNotes();
    PadView padView() const;
    std::unique_ptr<PadPress> padPress_;
};

}  // namespace tonvaro
