#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panel/ListRow.h"
#include "panel/NameTables.h"
#include "panel/PanelEffect.h"
#include "panel/WaveformPreview.h"
#include "panel/ScreenMeters.h"
#include "platform/sg/ClipNode.h"
#include "platform/sg/Color.h"
#include "platform/sg/DrawNode.h"
#include "platform/sg/Label.h"
#include "platform/sg/Node.h"
#include "platform/sg/Sprite.h"
#include "platform/sg/Touch.h"
#include "app/ui/screen/ScreenPanelHooks.h"

namespace tonvaro {

class QBDSP;
class TAVCell;
class TAVTable;
struct UtilsCommandHost;
class UndoMan;

// A question the screen asks the user: buttons in order (the answer gives
// the pressed one's index); with a text field, OK answers 1 with the text
// and Cancel 0.
struct ScreenQuestion {
    std::string title, message;
    std::vector<std::string> buttons;
    std::optional<std::string> textField;
    std::function<void(int button, std::optional<std::string> text)> answer;
};

// The app's LCD-like display: the part, pattern and tempo lines, the meters,
// the message box, the browsing lists with the value pop-up, the step editor,
// the sample view and the song-edit strip. One node of the scene graph built
// once for its size; its origin is its centre and everything it draws is
// clipped to its rectangle. The lists' contents come from the shared screen
// model (panel/); this class lays them out and drives them. Main thread only.
class QBScreen : public sg::Node {
public:
    // Builds the screen for an engine the screen must not outlive.
    static std::shared_ptr<QBScreen> screenWithWidth(float width, float height, QBDSP& engine);
    QBScreen(float width, float height, QBDSP& engine);
    // The front panel's hooks (see ScreenPanelHooks); the panel clears them
    // with null before it goes.
    void setPanelHooks(ScreenPanelHooks* hooks) { panel_ = hooks ? hooks : &noPanel_; }

    float width() const { return w_; }
    float height() const { return h_; }

    // --- Lines and frame update ---
    void showPartNumber();
    void showPartColor();
    std::string shortLabelForPart(int part) const;
    void setPatternLabel(const std::string& text);
    void setSongLabel(const std::string& text);
    // The tempo line; 0 shows the engine's current tempo.
    void showBPM(float tempo);
    void showMFX();
    // The message box; an empty text hides it.
    void showMessage(const std::string& text);
    // One frame: the message countdown and the scheduled list reload.
    void update();
    void drawMixerAnimation();
    void drawOscillogram();
    void showSyncIcon(int source);
    void setFontStyle(int style);
    void changeHue();
    void fixPartInfoLabel();
    void setBarHighlight(bool highlight);
    int fontStyle() const { return fontStyle_; }
    // The audio host's load, 1 meaning fully loaded; none shows no load.
    std::function<double()> cpuLoadSource;

    // --- Touches ---
    bool touchBegan(const sg::Touch& touch);
    bool touchMoved(const sg::Touch& touch);
    void touchEnded(const sg::Touch& touch);
    void releaseTouch();
    bool touchFollowed() const { return touched_; }

    // --- Step editor ---
    void showEditor();
    void hideEditor();
    void drawNotes();
    void drawNoteGrid();
    void setStepCursor(int step);
    void showEditCursor();
    void drawAutomationForParameter(int address);
    void hideAutomation();

    // --- Sample and wavetable view ---
    void showSampleEditor();
    void hideSampleEditor();
    void updateSampleEditor();
    void drawSmpButtons();
    void drawPresetButton();
    void setSampleZoom(float zoom);

    // --- Song editor ---
    void showSongEditor(bool open);
    void updateSongEditLayer();
    void setSEButtonCurrent(int button);
    int SEButtonCurrent() const { return SEButtonCurrent_; }

    // --- Lists and selection modes ---
    // Opens a browsing mode (0 closes the lists and shows the main display).
    void enterSelectionMode(int mode);
    int selectionMode() const { return selectionMode_; }
    void loadRows(TAVTable& table, const RowList& rows, int fontSize);
    void loadMenuFolderList();
    void loadMenuItemList(int folderRow);
    void showCurrentMainMenu();
    void loadFilterList();
    void loadMODList();
    void loadIFXList();
    void loadSamplesFolderList();
    void loadSamplesList(int folderRow);
    void loadPresetsFolderList();
    void loadPresetsList(int64_t folderTag);
    void loadPatternFolderList();
    void loadPatternItemList(int folderRow);
    void showCurrentPattern(bool animateFolder, bool animateItem);
    // After a pattern change (the front panel calls it): the pattern
    // browser's lists follow the pattern or song position that plays.
    void updatePatternCursor();
    void showCurrentOsc(bool entering);
    void showCurrentPartPreset();
    // Opens a pattern picked in the pattern browser (or a song position in
    // song mode); the front panel owns the pattern switch.
    std::function<void(int32_t code)> openPatternHandler;
    int curSampleFolder() const { return curSampleFolder_; }
    const std::string& currentSamplePath() const { return currentSamplePath_; }
    // The lists are reloaded two frames after a part change.
    void schedulePartChange() { tableRefreshNeeded_ = 2; }
    void selectFolder(int row);
    void selectItem(int row);
    int curMenuFolder() const { return curMenuFolder_; }
    int curMenuItem() const { return curMenuItem_; }
    int menuIdle() const { return menuIdle_; }
    void setMenuIdle(int frames) { menuIdle_ = frames; }
    // On a tablet the mixer lists parts 9-16 first when Channels Order is
    // on; the screen's meter bars follow it.
    void setTablet(bool tablet) { tablet_ = tablet; }

    // --- Values and value editing ---
    void loadValueTableList(const NameTable& names);
    void showValueTable(int valueCount);
    void closeValueTable();
    void showCurrentValue();
    int valueTableParameter() const { return valueTableParameter_; }
    // The panel's UP, DOWN, EXIT and ENTER buttons and its data knob; SHIFT
    // held makes the knob's steps fine.
    void upButton();
    void downButton();
    void exitButton();
    void enterButton();
    void dataKnobValueChanged(int detents);
    void setShiftHeld(bool held) { shiftHeld_ = held; }
    // Sets a parameter or setting from the screen, with its side effects.
    void changeParameter(int address, float value);
    // What the front panel does for the screen (relabel the pads, restyle,
    // rename, add a song, ...): the effect, a whole value and, for names
    // typed by the user, the text.
    std::function<void(PanelEffect effect, int value, const std::string& text)> panelEffectHandler;
    // Shows a question; without a handler nothing is asked and nothing done.
    std::function<void(ScreenQuestion)> askHandler;
    // The song's global tempo switch and whether it is on.
    void changeSongGlobalTempoTo(bool on);
    bool songGlobalTempo() const;
    // Opens the menus on the item of `number`, and its values unless it is a
    // command; nothing when no item carries it or its menu is not shown.
    void openMenuForParameter(int number);
    // Set while a MIDI-learned encoder drives the data knob: lists stop at
    // their ends instead of wrapping.
    bool limitMenus = false;
    void runMenuCommand(int64_t code);
    // A horizontal swipe on row `row` of a list: 1 reveals the row's button
    // where the row has one, -1 swipes back.
    void itemSwipe(int direction, int row);
    // A swipe on a folder row: in the sound browser an imported documents
    // folder offers its deletion.
    void folderSwipe(int direction, int row);
    // The user's files behind the wave browser's rows, in the documents
    // folder: what row `row` of the shown sample list names (none for other
    // rows, and while the row is animating), and its deletion once the row
    // has faded (a folder after a question). In the part preset browser the
    // panel deletes the user preset of the row; presetDeleted then fades its
    // row and opens the browser again on the same place.
    struct SampleRowFile {
        enum class Kind { Sample, Wavetable, Folder };
        std::filesystem::path path;
        Kind kind = Kind::Sample;
    };
    static std::filesystem::path sampleDocuments();
    std::optional<SampleRowFile> sampleRowFile(int row) const;
    void deleteSample(int row);
    void presetDeleted(int64_t tag);
    // Leaves the open sample sub-folder for its parent, under a sliding cover.
    void closeSamplesFolder();
    // The song editor's pattern pop-up: 0 adds to the song's end, 1 inserts
    // before the selected position, 2 replaces it.
    void showAddPatternTable(int kind);

    // --- Nodes the panel and the tests look at ---
    sg::Label& toptitle() const { return *toptitle_; }
    sg::Label& patternlabel() const { return *patternlabel_; }
    sg::Label& songlabel() const { return *songlabel_; }
    sg::Label& partlabel() const { return *partlabel_; }
    sg::Label& msgLabel() const { return *msgLabel_; }
    sg::Node& msgNode() const { return *msgNode_; }
    TAVTable& folderTable() const { return *folderTable_; }
    TAVTable& itemTable() const { return *itemTable_; }
    TAVTable& singleTable() const { return *singleTable_; }
    TAVTable* valueTable() const { return valueTable_.get(); }
    // The rectangle everything is clipped to, in the screen's coordinates.
    sg::Rect clippingRegionInNodeCoordinates() const;
    sg::Node& patternProgressLine() const { return *patternProgress_; }
    sg::Node& cpuMeter() const { return *cpuMeter_; }
    sg::Node& polyMeter() const { return *polyMeter_; }
    sg::Node& lockIcon() const { return *lockicon_; }
    sg::Label& syncIcon() const { return *syncicon_; }
    sg::Node& chanbarLayer() const { return *chanbarLayer_; }
    sg::Node& chanbarPeak(int bar) const { return *chanbarsPeak_[size_t(bar & 15)]; }
    sg::Node& chanbarLevel(int bar) const { return *chanbars_[size_t(bar & 15)]; }
    sg::DrawNode& oscNode() const { return *oscNode_; }

    static constexpr int kMessageFrames = 120;
    // The value pop-up's parameter while it is the song view's pattern chooser.
    static constexpr int kSongPatternChooser = -10;
    static constexpr int kMenuIdleFrames = 3600;

private:
    void buildBackgroundAndBars();
    void buildLines();
    void buildMessageBox();
    void buildLists();
    void buildMetersAndIcons();
    void buildMixerBars();
    void buildViewLayers();
    void placePartInfo();
    void updateCPUMeter();
    bool mainDisplayShown() const;
    std::shared_ptr<TAVTable> makeList(double width, double height, sg::Point position);
    void showTwoColumns();
    void showSingleColumn();
    void hideLists();
    void reloadMenuKeepingRow();
    int64_t folderTag(int row) const;
    TAVTable& sampleList() const;
    void selectWaveItem(int row);
    void selectPresetItem(int row);
    void selectPatternItem(int row);
    void showAllPatternRows();
    void selectBrowserFolder(int row);
    void stepValueOfSelectedItem(int detents);
    void selectRow(TAVTable& table, int row);
    bool applyHostSetting(int address, float value, int whole);
    void notifyPanel(PanelEffect effect, int value, const std::string& text = {});
    void ask(ScreenQuestion question);
    void touchMainDisplay(const sg::Touch& touch, sg::Point p);
    void toggleCurrentPartMute();
    void stepPatternFromMainDisplay(int direction);
    void showPresetTabs(int mode);
    bool touchPresetTabs(sg::Point p);
    void wireRowActions();
    void cellButton(TAVTable& table, TAVCell& cell);
    static std::string cellButtonText(const TAVCell& cell);
    void fadeOutRow(TAVTable& list, int row, std::function<void()> then);
    void removeSampleRow(int row, std::string relative);
    void enterInSoundBrowser();
    UtilsCommandHost utilsCommandHost();
    void askDeleteAllUserPatterns();
    void askPartLabel();
    void setPartLabel(int part, const std::string& text);
    void runSongCommand(int64_t code);
    void clearSongAutomation(int song);
    void deleteSongAndPatterns(int song);
    void stepSongTempo(int detents);
    QBDSP& engine() const { return engine_; }

    QBDSP& engine_;
    float w_, h_;
    sg::Color textcolor_, barcolor_, barcolorShifted_;
    std::string tableFont_ = "RobotoCondensed-Regular";
    int tableFontSize_ = 16;

    std::shared_ptr<sg::ClipNode> clip_;
    std::shared_ptr<sg::Node> bar1_, bar2_, msgNode_;
    std::shared_ptr<sg::Label> toptitle_, partlabel_, partinfolabel_, mfxlabel_, patternlabel_, songlabel_,
        msgLabel_;
    std::shared_ptr<TAVTable> folderTable_, itemTable_, singleTable_, valueTable_;
    std::shared_ptr<sg::Node> patternProgress_, cpuMeter_, polyMeter_, cpuPad_, polyPad_;
    std::shared_ptr<sg::Label> cpuLabel_, polyLabel_, syncicon_;
    std::shared_ptr<sg::Sprite> lockicon_, partMute_;
    std::shared_ptr<sg::DrawNode> oscNode_;
    std::shared_ptr<sg::Node> chanbarLayer_;
    std::array<std::shared_ptr<sg::Node>, 16> chanbars_, chanbarsRMS_, chanbars2_, chanbarsPeak_;
    std::array<PeakHold, 16> chanPeak_{};
    // The sound/preset tabs and the cover that slides over a sample folder.
    std::shared_ptr<sg::Node> presetButtonLayer_, presetButtonScreen_, subfolderOverlay_;
    std::shared_ptr<sg::DrawNode> presetButton_, presetButton2_, presetSaveButton_;
    int overloadHold_ = 0;
    int fontStyle_ = 0;
    bool barHighlight_ = false;

    int selectionMode_ = 0;
    bool shiftHeld_ = false;
    bool touched_ = false;
    uint64_t touchId_ = 0;
    int msgcount_ = 0;
    int frame_ = 0;
    int tableRefreshNeeded_ = 0;
    int menuIdle_ = 0;
    int curMenuFolder_ = 0, curMenuItem_ = 0;
    std::array<int, 5> menuCursors_{};
    int curSampleFolder_ = -1, curBankIndex_ = 0;
    std::string currentSamplePath_;
    std::array<double, 36> patternTablePosition_{};
    int valueTableParameter_ = 0;
    int SEButtonCurrent_ = 0;

    // step editor, sample view, song editor state
public:
    // The panel's step cursor: the step under it, the further steps
    // selected after it, and the value the data knob edits (0 the cursor,
    // 1..4 voices, 5 length, 6 velocity, 7 time shift, 8 stroke, 9 condition).
    int editStep() const { return editStep_; }
    int editStepMulti() const { return editStepMulti_; }
    int editCursor() const { return editCursor_; }
    void setEditStepMulti(int extra) { editStepMulti_ = extra; }
    void setEditCursor(int field);
    bool stepEditorOpen() const { return stepEditorOpen_; }
    bool sampleEditorOpen() const { return sampleEditorOpen_; }
    bool songEditorOpen() const { return songEditorOpen_; }
    const std::string& editLabelText(int label) const;
    sg::Node& editorLayer() const { return *editor_; }
    sg::Node& noteLayer() const { return *notelayer_; }
    sg::Node& sampleLayer() const { return *smpEditor_; }
    sg::Node& songEditLayer() const { return *songEditLayer_; }
    sg::Label& SEPatternLabel() const { return *SEPatternLabel_; }
    sg::Label& SEMutesLabel() const { return *SEMutesLabel_; }
    // The value label of song-edit button 1 (end bar) or 2 (start bar).
    const std::string& SEButtonValue(int button) const;
    const sg::DrawNode& waveformNode() const { return *waveform_; }
    const sg::DrawNode& waveposNode() const { return *wavepos_; }
    // Sample-view button 0 DIST/SMPL, 1 REVERSE, 2 LOOP, 3 REPITCH.
    const sg::DrawNode& sampleButton(int button) const { return *smpButtons_[size_t(button & 3)]; }
    const std::string& sampleButtonText(int button) const { return smpButtonLabels_[size_t(button & 3)]->text(); }
    const sg::Node& sampleRangeNode() const { return *sampleRange_; }
    const sg::Node& playbackCursorNode() const { return *playbackCursor_; }
    double sampleZoom() const { return smpScale_; }
    // Puts the current part's sample and oscillator edits back to their
    // neutral values for its sound type (see panel/NeutralEditParameters).
    void resetEditParams(bool resetEditKnobs);
    // The pattern menu's operations on a user pattern (nothing in song mode
    // or on a factory code): rename asks for the name first.
    void renamePattern(int32_t code);
    void initPattern(int32_t code);
    void duplicatePattern(int32_t code);
    // Stores the current part mutes into the current song position.
    void changeSongMutes();

private:
    // The step editor, the sample view and the song-edit strip, hidden.
    void buildEditorViews();
    void buildStepEditor();
    // Opening a list closes the step editor and the sample view; any mode
    // but the pattern selector closes the song editor.
    void closeEditorsForMode(int mode);
    void buildSampleView();
    void buildSongEditStrip();
    void markSelectedSteps(int first, int extra);
    // The data knob outside the lists: steps, song positions or patterns.
    // False when the knob's turn is not for these (a list is shown).
    bool turnDataKnobOutsideLists(int detents);
    void editSteps(int detents);
    void editSongPosition(int detents);
    void stepPattern(int detents);
    // The step cursor `detents` steps on, over the steps the pattern plays.
    void moveStepCursor(int detents);
    // Opens a pattern the knob stepped to, through the panel when there is one.
    void openStepped(int32_t code);
    // UP (-1) and DOWN (+1).
    void arrowButton(int d);
    void moveInStepEditor(int d);
    void arrowInPatternBrowser(int d);
    // The current song's positions in the item list, its current position
    // selected.
    void reloadSongPositions();
    void drawWaveformBlocks();
    void drawWavetable();
    void drawSampleRange();
    void buildSampleButtons();
    // The buttons' captions, opacities and visibility for the current part.
    void showSampleButtons();
    // The sample view stays shut: the tempo and effects lines instead.
    void showNothingToView();
    // The sample-view button under `p` (in the view's coordinates), or -1.
    int sampleButtonAt(sg::Point p) const;
    void pressSampleButton(int button);
    bool touchSongEditButtons(sg::Point p);
    bool touchSampleView(sg::Point p);
    bool touchStepEditor(sg::Point p);
    // The absolute step under x in the step editor, on the cursor's bar.
    int stepAtEditorX(double x) const;
    bool hasNoteMark(int step) const;
    void dragStepRange(sg::Point p);
    // Per frame: the step editor's selected marks blink and its playback
    // cursor follows the part; the sample view's play cursor likewise.
    void updateEditorCursors();
    // After a knob turn in the pattern browser: the lists follow the pattern
    // or song position that was opened.
    void followSteppedPattern(int32_t code);
    // Opens a row of another song, first asking to save the current song
    // when it has unsaved changes.
    void openSongRow(int32_t code);
    void addChosenPatternToSong();
    // A row picked in the open pattern chooser; false when it is not open.
    bool chooseSongPattern(int row);
    // Runs `then` at once, or, when the song has unsaved changes, after
    // asking whether to save it first.
    void askToSaveSong(int song, std::function<void()> then);

    std::shared_ptr<sg::Node> editor_, notelayer_, editStepNode_, editCursorNode_;
    std::shared_ptr<sg::DrawNode> notegrid_;
    std::array<std::shared_ptr<sg::Label>, 9> editLabel_;
    std::shared_ptr<sg::Sprite> stroke_;
    std::shared_ptr<sg::DrawNode> automation_;
    std::shared_ptr<sg::Label> automationLabel_;
    int automationPage_ = 0, automationParam_ = 0, automationPart_ = 0;
    double editW_ = 0, editH_ = 0, noteGridH_ = 0;
    int editStep_ = 0, editStepMulti_ = 0, editCursor_ = 0;
    bool stepEditorOpen_ = false;

    std::shared_ptr<sg::Node> smpEditor_, sampleRange_;
    std::shared_ptr<sg::DrawNode> waveform_, wavepos_;
    std::shared_ptr<sg::Label> wavesnumber_;
    WaveBlocks waveBlocks_;
    double smpScale_ = 1, smpScaleCenter_ = 0, smpScalePos0_ = 0;
    float wtPrevPw_ = -1;
    bool wtview_ = false, sampleEditorOpen_ = false;
    bool tablet_ = false;

    std::array<std::shared_ptr<sg::DrawNode>, 4> smpButtons_;
    std::array<std::shared_ptr<sg::Label>, 4> smpButtonLabels_;
    std::shared_ptr<sg::DrawNode> smpPlayCursor_, playbackCursor_;
    bool resizing_ = false, notesTapped_ = false;
    double smpScaleBase_ = 1;
    sg::Point baseP_{};
    int blinkFrames_ = 0;
    double songPatternsTableY_ = 0;
    ScreenPanelHooks noPanel_;
    ScreenPanelHooks* panel_ = &noPanel_;

    std::shared_ptr<sg::Node> songEditLayer_;
    std::array<std::shared_ptr<sg::Node>, 3> SEButtons_;
    std::array<std::shared_ptr<sg::Label>, 3> SEButtonLabels_;
    std::shared_ptr<sg::Label> SEPatternLabel_, SEMutesLabel_;
    bool songEditorOpen_ = false;
};


}  // namespace tonvaro
