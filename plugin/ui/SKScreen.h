#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>
#include <span>
#include <string>

#include "engine/core/ScreenServices.h"
#include "panel/ListRow.h"
#include "panel/NameTables.h"
#include "panel/ScreenMeters.h"
#include "panel/WaveformPreview.h"
#include "platform/sg/ClipNode.h"
#include "platform/sg/ColorRect.h"
#include "platform/sg/Color.h"
#include "platform/sg/Node.h"
#include "platform/sg/Shape.h"

namespace tonvaro {

class QBDSP;
class ScreenPanel;
class SKTable;
class TAVAlert;
class TAVLabel;
class TAVNode;
class TAVSprite;
class TAVTouch;
class UndoMan;
struct global_settings;
struct UtilsCommandHost;

// The plug-in's LCD-like display: part, pattern and tempo lines, the part
// meters, the browsing lists, the step editor, the sample and wavetable view
// and the automation curve. Its origin is its centre; it is built once for
// its size and driven once per frame by the front panel (`update`).
class SKScreen : public sg::Node, public ScreenServices {
public:
    // Builds the screen for a panel the screen must not outlive.
    static std::shared_ptr<SKScreen> screenWithWidth(float width, float height, ScreenPanel& panel);

    // Part, pattern and song labels.
    void showPartNumber();
    void showPartColor() override;
    std::string shortLabelForPart(int part) const;
    void setPatternLabel(const std::string& text);
    void setSongLabel(const std::string& text);

    // Per-frame work, the tempo line and the meters.
    void update();
    void showBPM(float tempo);
    void drawMixerAnimation();

    // Step editor.
    void showEditor();
    void hideEditor();
    void drawNotes();
    void setStepCursor(int step) override;
    void showEditCursor();
    void drawNoteGrid();

    // Message box and effects line.
    void showMessage(const std::string& text) override;
    void showMFX();
    // Opens the menus on the item of a parameter address or action code.
    void openMenuForParameter(int address);
    // The current part's oscillator edits and sample modes go back to the
    // neutral values of its sound type; `clearKnobs` also turns the edit
    // knobs off for a single sound-bank sample.
    void resetEditParams(bool clearKnobs);

    // Sample and wavetable view.
    void showSampleEditor();
    void hideSampleEditor();
    void updateSampleEditor();
    void drawSampleRange();
    void drawWaveform(std::span<const int16_t> frames);
    void updateWaveform(float gain, float hold);
    void drawWavetable(std::span<const int16_t> data, int waves, float pw);
    void updateWavePos(std::span<const int16_t> data, int waves, float position, float pw);
    // The zoom of the sample view, held to 1..10 and to 128 columns shown.
    void setSampleZoom(float zoom);

    // Automation curve over the step grid.
    void drawAutomationForParameter(int address);
    void hideAutomation();
    void refreshAutomation();

    // Lists: fills one from model rows; the value pop-up.
    void loadRows(SKTable& table, const RowList& rows, int fontSize);
    void showValueTable(int valueCount);
    void closeValueTable();

    // Browsing modes: which lists show what, with the cursor on the item
    // that is current in the engine.
    void enterSelectionMode(int mode);
    void loadSamplesFolderList();
    void loadSamplesList(int folderRow);
    void loadPresetsFolderList();
    void loadPresetsList(int64_t folderTag);
    void loadPatternFolderList();
    void loadPatternItemList(int folderRow);
    void loadFilterList();
    void loadMODList();
    void loadIFXList();
    void loadValueTableList(const NameTable& names);
    void loadMenuFolderList();
    void loadMenuItemList(int folderRow);
    void showCurrentOsc(bool entering);
    void showCurrentPartPreset();
    void showCurrentFilter();
    void showCurrentModulator();
    void showCurrentIFX();
    void showCurrentValue();
    void showCurrentMainMenu();
    void showCurrentPattern(bool animateFolder, bool animateItem);
    void updatePatternCursor();
    // The lists are reloaded two frames after a part change.
    void schedulePartChange() { tableRefreshNeeded_ = 2; }
    int valueTableParameter() const { return valueTableParameter_; }
    void setValueTableParameter(int address) { valueTableParameter_ = address; }
    int curMenuFolder() const { return curMenuFolder_; }
    void setCurMenuFolder(int row) { curMenuFolder_ = row; }
    int curMenuItem() const { return curMenuItem_; }
    void setCurMenuItem(int row) { curMenuItem_ = row; }
    const std::string& currentSamplePath() const { return currentSamplePath_; }

    // Touches the panel offers after its own controls; one is followed at
    // a time.
    bool touchBegan(const TAVTouch& touch);
    bool touchMoved(const TAVTouch& touch);
    void touchEnded(const TAVTouch& touch);
    void releaseTouch();
    bool touchFollowed() const { return touched_; }

    // Picks in the lists, by tap, button, knob or the screen itself.
    void selectItem(int index);
    void selectFolder(int index);
    // The panel's UP, DOWN, EXIT and ENTER buttons and its data knob.
    void upButton();
    void downButton();
    void exitButton();
    void enterButton();
    void dataKnobValueChanged(int detents);
    // Set while a MIDI-learned encoder drives the data knob: lists stop at
    // their ends instead of wrapping.
    bool limitMenus = false;
    // Sample browser folders.
    void closeSamplesFolder();
    void showSelectedSampleFolder(const std::string& folder);

    // Parameter changes from the screen, with their side effects.
    void changeParameter(int address, float value);
    int getBusForCurrentPart() const;
    void setBusForCurrentPart(int bus);

    // Row actions: the swipe buttons, the pattern operations and the chain.
    void itemSwipe(int direction, int row);
    // The button a swipe revealed on a row of the item (or single) list.
    void cellButton(bool itemList, int row);
    // A menu command (an item number that has no value list).
    void runMenuCommand(int64_t code);
    void duplicatePattern(int64_t tag);
    void initPattern(int64_t tag);
    void renamePattern(int64_t tag);
    int chainLengthFromCurrentPattern() const;

    // Song editor: the strip under the song's entry list.
    void showSongEditor(bool open);
    void setSEButtonCurrent(int button);
    int SEButtonCurrent() const { return SEButtonCurrent_; }
    void updateSongEditLayer();
    void changeSongMutes();
    void showAddPatternTable(int kind);
    TAVLabel& SEPatternLabel() const { return *SEPatternLabel_; }
    TAVLabel& SEMutesLabel() const { return *SEMutesLabel_; }
    // The bar number shown on the "END" (1) or "START" (2) button.
    std::string SEButtonValue(int button) const;

    // Sample files: imports through the document picker and removal.
    // Opens the picker for an import action (the rows' tags 0x10010..0x10013).
    void showDocumentPicker(int operation);
    void documentFileProcess(const std::vector<std::filesystem::path>& picked);
    int documentPickerOperation() const { return documentPickerOperation_; }
    void setDocumentPickerOperation(int operation) { documentPickerOperation_ = operation; }
    // Removes the file or folder of a browser row (a folder after the
    // user confirms). False when nothing was removed.
    bool deleteSample(int row);
    int curSampleFolder() const { return curSampleFolder_; }
    // Frames before the panel leaves an idle list (it counts them down).
    int menuIdle() const { return menuIdle_; }
    void setMenuIdle(int frames) { menuIdle_ = frames; }

    // Style.
    void setFontStyle(int style);
    void changeHue();
    void fixPartInfoLabel();
    void setBarHighlight(bool highlight);
    void drawSmpButtons();
    void drawPresetButton();

    // Nodes the panel and the tests look at.
    TAVLabel& toptitle() const { return *toptitle_; }
    TAVSprite& bar1() const { return *bar1_; }
    TAVSprite& bar2() const { return *bar2_; }
    TAVLabel& partlabel() const { return *partlabel_; }
    TAVLabel& patternlabel() const { return *patternlabel_; }
    TAVLabel& partinfolabel() const { return *partinfolabel_; }
    TAVLabel& mfxlabel() const { return *mfxlabel_; }
    TAVLabel& msgLabel() const { return *msgLabel_; }
    sg::Node& msgNode() const { return *msgNode_; }
    TAVLabel& editLabel(int i) const { return *editLabel_[size_t(i)]; }
    TAVSprite& strokeSprite() const { return *stroke_; }
    TAVSprite& editor() const { return *editor_; }
    TAVSprite& smpEditor() const { return *smpEditor_; }
    TAVSprite& sampleRange() const { return *sampleRange_; }
    TAVLabel& wavesnumber() const { return *wavesnumber_; }
    TAVNode& notelayer() const { return *notelayer_; }
    TAVNode& notegrid() const { return *notegrid_; }
    TAVNode& waveform() const { return *waveform_; }
    TAVNode& wavepos() const { return *wavepos_; }
    TAVNode& automation() const { return *automation_; }
    sg::Shape* automationCurve() const { return automationCurve_.get(); }
    sg::Node& chanbarLayer() const { return *chanbarLayer_; }
    sg::ColorRect& chanbar(int i) const { return *chanbars_[size_t(i)]; }
    sg::ColorRect& chanbarRMS(int i) const { return *chanbarsRMS_[size_t(i)]; }
    sg::ColorRect& chanbarPeak(int i) const { return *chanbarsPeak_[size_t(i)]; }
    TAVSprite& patternProgressLine() const { return *patternProgress_; }
    TAVSprite& polyMeter() const { return *polyMeter_; }
    TAVSprite& smpButton(int i) const { return *smpButtons_[size_t(i)]; }
    TAVSprite& lockicon() const { return *lockicon_; }
    TAVSprite& partMuteIcon() const { return *partMute_; }
    TAVSprite& editStepNode() const { return *editStepNode_; }
    TAVSprite& editCursorNode() const { return *editCursorNode_; }
    SKTable& itemTable() const { return *itemTable_; }
    SKTable& folderTable() const { return *folderTable_; }
    SKTable& singleTable() const { return *singleTable_; }
    SKTable* valueTable() const { return valueTable_.get(); }
    float width() const { return w_; }
    float height() const { return h_; }
    float sampleZoom() const { return smpScale_; }
    float sampleLeftEdge() const { return smpScale_pos0_; }
    int scanLen() const { return blocks_.scanLen(); }
    bool showsWavetable() const { return wtview_; }
    int frame() const { return frame_; }
    int msgcount() const { return msgcount_; }
    sg::Color textColor() const { return textcolor_; }
    const std::string& tableFont() const { return tableFont_; }
    int tableFontSize() const { return tableFontSize_; }
    // The centre the sample view zooms around, as a fraction of the sample.
    void setSampleZoomCentre(float centre) { smpScale_center_ = centre; }

    SKScreen() = default;

private:
    void build(float width, float height);
    void buildBars();
    void buildMeters();
    void buildTexts();
    void buildSampleView();
    void buildStepEditor();
    void buildMessageBox();
    void buildLists();
    void buildSampleButtons();
    void buildSongEditStrip();
    void placePartInfo();
    void hideLists();
    void showSingleList();
    void showTwoColumns();
    void selectTag(SKTable& table, int64_t tag);
    int64_t folderTag(int row) const;
    void markSelectedSteps(int first, int extra);
    void blinkSelectedNotes();
    QBDSP& engine() const;
    UndoMan* undo() const;
    SKTable& sampleList() const;
    int partAddress(int number) const;
    void wireListHandlers();
    // Whether folder row `row` of the pattern selector holds the pattern
    // asked for last (a song position's song, the host slot, a bank).
    bool folderHoldsPattern(int row) const;
    void editCurrentSkin();
    void refreshMenuKeepingRow();
    void stepListRow(SKTable& table, int detents, bool wrap);
    void navigate(int direction);
    void touchRegions(const TAVTouch& touch, sg::Point inScreen);
    bool touchPresetSwitch(sg::Point inScreen);
    void touchStepEditor(sg::Point inEditor);
    void pressSampleButton(int button);
    int stepUnderTouch(sg::Point inEditor) const;
    bool hasNoteMark(int step) const;
    void editSteps(int detents);
    void editSongEntry(int detents);
    void stepPattern(int detents);
    void blinkPatternLock();
    // Shows an alert through the panel; one the panel cannot show frees its
    // slot at once.
    bool present(const std::shared_ptr<TAVAlert>& alert);
    bool confirm(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                 std::function<void(int)> handler);
    // The menu commands: the Utils menu's through the panel/ dispatch, the
    // others the plug-in's own.
    UtilsCommandHost utilsCommandHost();
    void askPartLabel();
    void setPartLabel(const std::string& text);
    void showMidiLearnHint();
    void askResetMidiLearn();
    void askSaveBusAssignment();
    void removeSampleRow(const std::string& relative, int row, bool selected);
    void finishSampleRemoval(const std::string& relative, int row, bool selected);
    const global_settings& globals() const;
    std::shared_ptr<SKTable> makeList(float width, float height, sg::Point centre);

    ScreenPanel* panel_ = nullptr;
    float w_ = 208, h_ = 180;
    float seditW_ = 0, seditH_ = 0, editW_ = 0, editH_ = 0, noteGridH_ = 0;
    std::shared_ptr<sg::ClipNode> cropnode_;
    std::shared_ptr<TAVSprite> bar1_, bar2_, patternProgress_, polyMeter_, polyPad_, partMute_, lockicon_;
    std::shared_ptr<TAVLabel> partlabel_, patternlabel_, partinfolabel_, mfxlabel_, songlabel_, toptitle_, polyLabel_;
    std::shared_ptr<sg::Node> chanbarLayer_;
    // Plain fills rather than stretched sheet pictures: 64 of them change in
    // every frame.
    std::array<std::shared_ptr<sg::ColorRect>, 16> chanbars_, chanbarsRMS_, chanbars2_, chanbarsPeak_;
    std::array<PeakHold, 16> chanPeak_{};
    std::shared_ptr<TAVSprite> smpEditor_, sampleRange_, smpPlayCursor_;
    std::shared_ptr<TAVNode> waveform_, wavepos_;
    std::shared_ptr<TAVLabel> wavesnumber_;
    std::shared_ptr<TAVSprite> editor_, editCursorNode_, editStepNode_, stroke_, playbackCursor_;
    std::array<std::shared_ptr<TAVLabel>, 9> editLabel_;
    std::shared_ptr<TAVNode> notegrid_, notelayer_;
    std::shared_ptr<TAVNode> automation_;
    std::shared_ptr<sg::Shape> automationCurve_;
    std::shared_ptr<TAVLabel> automationLabel_;
    int automationPage_ = 0, automationParam_ = 0, automationPart_ = 0;
    std::shared_ptr<sg::Shape> msgNode_;
    std::shared_ptr<TAVLabel> msgLabel_;
    int msgcount_ = 0, msgcountmax_ = 120;
    std::shared_ptr<SKTable> folderTable_, itemTable_, singleTable_, valueTable_;
    std::shared_ptr<TAVSprite> subfolderOverlay_;
    std::array<std::shared_ptr<TAVSprite>, 4> smpButtons_;
    std::shared_ptr<TAVNode> presetButtonLayer_;
    std::shared_ptr<TAVSprite> songEditLayer_;
    std::array<std::shared_ptr<TAVSprite>, 3> SEButtons_;
    std::shared_ptr<TAVLabel> SEPatternLabel_, SEMutesLabel_;
    sg::Color textcolor_ = sg::Color::rgb8(130, 203, 255);
    sg::Color barcolor_ = sg::Color::rgb8(37, 57, 78);
    sg::Color barcolorShifted_ = sg::Color::rgb8(37, 57, 78);
    std::string tableFont_ = "AvenirNextCondensed-Medium";
    int tableFontSize_ = 16;
    int fontStyle_ = 0;
    bool barHighlight_ = false;
    int frame_ = 0;
    WaveBlocks blocks_;
    float smpScale_ = 1, smpScale_pos0_ = 0, smpScale_center_ = 0;
    bool wtview_ = false;
    float wt_prev_pw_ = -1;
    int tableRefreshNeeded_ = 0;
    int valueTableParameter_ = 0;
    int curSampleFolder_ = 0, curMenuFolder_ = 0, curMenuItem_ = 0, curBankIndex_ = 0;
    std::string currentSamplePath_;
    std::array<int, 5> menuCursors_{};
    std::vector<float> patternTablePosition_ = std::vector<float>(36, 0.0f);
    int SEButtonCurrent_ = 0;
    float songPatternsTableY_ = 0;
    int menuIdle_ = 0;
    bool touched_ = false, resizing_ = false, notesTapped_ = false;
    uint64_t touchhash_ = 0;
    sg::Point base_p_{};
    float smpScale_base_ = 1;
    int documentPickerOperation_ = 0;
};

}  // namespace tonvaro
