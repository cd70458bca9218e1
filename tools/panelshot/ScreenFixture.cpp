/*
 * Puts the plug-in screen into named states by writing engine and panel state directly, with no
 * audio rendered. enter() first applies a setup common to all states, then one enter function
 * fills in its data, opens its view and usually runs some frames. The engine feeds the panel
 * state, the panel state feeds the screen, and the scene and renderer draw it. Sample data belongs
 * to the fixture and the song list is shared, so the destructor takes both back.
 */
#include "tools/panelshot/ScreenFixture.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/PlayMode.h"
#include "engine/core/QBDSP.h"
#include "engine/store/FirstStart.h"
#include "engine/store/SongList.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKTable.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVCache.h"

namespace tonvaro {
namespace {

constexpr float kWidth = 208, kHeight = 180;
constexpr double kPi = std::numbers::pi;

// Clears the whole field and copies at most its size less one, so the label always ends in a zero
// and a longer text is cut.
void setLabel(QBDSP& engine, int part, const char* text) {
    one_part_param& record = engine.partRecord(part);
    std::memset(record.label, 0, sizeof record.label);
    std::strncpy(record.label, text, sizeof record.label - 1);
}

// Builds one step that is switched on. The notes fill midinote from index 0, so the list must not
// be longer than that array; the callers pass one or two.
one_note noteStep(std::initializer_list<int> notes, int velocity, double length, double shift = 0, int cond = 0,
                  int stroke = 0) {
    one_note step;
    step.on = true;
    int v = 0;
    for (int n : notes) step.midinote[v++] = int8_t(n);
    step.vel = velocity;
    step.len = length;
    step.shift = shift;
    step.cond = cond;
    step.stroke = stroke;
    return step;
}

// A kick-like sample: a falling sine under a decaying envelope.
std::vector<int16_t> shortSample(int frames) {
    std::vector<int16_t> data(static_cast<size_t>(frames));
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / frames;
        // The step falls from 0.08 to 0.02 cycles per sample. Summing the phase keeps the wave
        // continuous while the pitch drops; the envelope ends near 0.04, so the peak goes from
        // 30000 to about 1200 and stays within 16 bits.
        phase += 2 * kPi * (0.02 + 0.06 * (1 - t));
        data[size_t(i)] = int16_t(30000 * std::exp(-3.2 * t) * std::sin(phase));
    }
    return data;
}

// A table whose waves morph from a sine to a bright pulse.
std::vector<int16_t> morphingTable(int waves) {
    std::vector<int16_t> data(size_t(waves) * kWavetableWaveValues);
    for (int w = 0; w < waves; ++w) {
        // Runs from 0 for the first wave to 1 for the last. The max keeps a table of one wave from
        // dividing by zero. With 256 waves, wave 51 has a morph of 0.2.
        const double morph = double(w) / std::max(waves - 1, 1);
        for (int i = 0; i < kWavetableWaveValues; ++i) {
            // One cycle takes 128 values and repeats for as long as the wave has values.
            const double x = 2 * kPi * (i % 128) / 128.0;
            const double sine = std::sin(x);
            const double pulse = std::tanh(6 * std::sin(x) + 3 * std::sin(3 * x) * morph);
            // Both shapes stay within -1 to 1, and so does their blend, so the result can't pass
            // 26000.
            data[size_t(w) * kWavetableWaveValues + size_t(i)] = int16_t(26000 * ((1 - morph) * sine + morph * pulse));
        }
    }
    return data;
}

}  // namespace

const std::vector<std::string>& ScreenFixture::stateNames() {
    static const std::vector<std::string> names = {"main",    "stepeditor", "sample",        "wavetable",
                                                   "menus",   "filters",    "valuelist",     "samplebrowser",
                                                   "songeditor"};
    return names;
}

ScreenFixture::ScreenFixture(double pixelScale) {
    // The scale is set before the sprite sheet is loaded and the screen is built.
    setDeviceScaleFactor(float(pixelScale));
    TAVCache::sharedInstance().addTextureFromPlist("Tonvaro.plist");
    engine_ = QBDSP::create();
    // The panel state is built on the engine and the screen on the panel state, so the members are
    // declared in that order and destroyed in reverse.
    panel_ = std::make_unique<ScreenPanelState>(engine_.get());
    engine_->globals.SAnimation = 2;
    scene_ = std::make_shared<sg::Scene>(sg::Size{kWidth, kHeight}, pixelScale);
    screen_ = SKScreen::screenWithWidth(kWidth, kHeight, *panel_);
    screen_->setPosition({kWidth / 2, kHeight / 2});
    scene_->addChild(screen_);
    renderer_ = std::make_unique<sg::SceneRenderer>(scene_);
}

ScreenFixture::~ScreenFixture() {
    // The song list outlives this fixture, so it is emptied, but only if this fixture filled it.
    if (ownsSongs_) Songs().assign({});
    // The part points at sample_, a member destroyed before the engine. Clearing the pointer keeps
    // the engine from holding a dead address during its own teardown.
    if (samplePart_ >= 0) engine_->partRecord(samplePart_).sample = nullptr;
    screen_.reset();
    scene_.reset();
}

// The message queue is emptied at once, so the new value is in place for the lines that follow; no
// audio render runs here to do it.
void ScreenFixture::setParameter(int address, float value) {
    engine_->safeSetParameter(QBParam(address), value);
    engine_->dequeueMessages();
}

void ScreenFixture::attachSample(int part, int type, std::vector<int16_t> frames, int waves) {
    // The data is moved into the member before its address is taken. The vector must not be
    // resized while the part points at it.
    sampleFrames_ = std::move(frames);
    sample_ = {};
    sample_.data = sampleFrames_.data();
    sample_.length = int32_t(sampleFrames_.size());
    sample_.loaded = 1;
    sample_.rate = 44100;
    sample_.waves = waves;
    one_part_param& record = engine_->partRecord(part);
    record.sample = &sample_;
    // The type is kept twice, in the record's own field and in its parameter values, and the two
    // must agree.
    record.partType = type;
    record.partParameterValues[kPartType] = float(type);
    samplePart_ = part;
}

bool ScreenFixture::enter(const std::string& state) {
    // What every state shares: a named pattern with four bars at 124 BPM,
    // coloured and labelled parts, effects chosen.
    static const int colors[16] = {2, 2, 6, 6, 1, 1, 4, 5, 3, 3, 7, 8, 9, 4, 5, 1};
    static const char* const labels[16] = {"KICK", "SNARE", "CLAP", "HATS", "BASS", "", "PAD", "LEAD",
                                           "", "PERC", "", "FX", "", "", "VOX", ""};
    // This setup runs before the name is looked at, so an unknown name also changes the engine
    // before false is returned. Parts with an empty text end up with a blank label.
    for (int p = 0; p < 16; ++p) {
        setParameter(partParamAddress(p, kPartColor), float(colors[p]));
        setLabel(*engine_, p, labels[p]);
    }
    setParameter(kPatternLength, 4);
    setParameter(kMfxType, 3);
    setParameter(kSendFxType, 2);
    engine_->currentTempo = 124.0;
    engine_->patternName = "Warehouse Groove";
    if (state == "main") {
        enterMainDisplay();
    } else if (state == "stepeditor") {
        enterStepEditor();
    } else if (state == "sample") {
        enterSampleView();
    } else if (state == "wavetable") {
        enterWavetable();
    } else if (state == "menus" || state == "filters") {
        enterList(state == "menus" ? 6 : 3);
    } else if (state == "valuelist") {
        enterValueList();
    } else if (state == "samplebrowser") {
        enterSampleBrowser();
    } else if (state == "songeditor") {
        enterSongEditor();
    } else {
        return false;
    }
    return true;
}

void ScreenFixture::enterMainDisplay() {
    QBDSP& dsp = *engine_;
    dsp.curPart = 2;
    setParameter(partParamAddress(2, kPartFilterType), 2);
    setParameter(partParamAddress(2, kPartModType), 20);
    setParameter(partParamAddress(2, kPartIfxType), 5);
    dsp.playMode = kPlaying;
    dsp.patternNumber = 6;
    // The same number as the current pattern, so no change of pattern is pending.
    dsp.goToPattern = 6;
    dsp.timelineBeatCursor = 9.2;
    dsp.master_page_counter = 2;
    dsp.master_step_counter = 6;
    screen_->showPartNumber();
    screen_->setPatternLabel("U07  Warehouse Groove");
    screen_->showBPM(0);
    screen_->showMFX();
    // The meters move before each screen update, so three successive levels reach the display.
    for (int i = 0; i < 3; ++i) {
        moveMeters();
        advanceFrame();
    }
}

void ScreenFixture::moveMeters() {
    // Every part at its own level and pace; part 1 hits full scale now and
    // then, so its peak mark shows.
    QBDSP& dsp = *engine_;
    ++meterFrame_;
    // Writes the row that is not in use and switches partPeakValid to it at the end, so a reader
    // never meets a half-filled row. This needs partPeakValid to be 0 or 1.
    const int row = 1 - dsp.partPeakValid;
    for (int p = 0; p < 16; ++p) {
        const double pulse = 0.5 + 0.5 * std::cos(0.37 * meterFrame_ + p * 0.9);
        // The pulse runs from 0 to 1, so the first part reaches 1.1 at its top. The others stay
        // well below 1: the loudest base, 0.31, gives at most 0.43.
        const double level = p == 0 ? 1.05 * pulse + 0.05 : (0.15 + 0.04 * (p % 5)) * (0.4 + pulse);
        dsp.partPeaks[row][p] = float(level);
        dsp.partRmsSums[p] = std::pow(level * 0.45, 2) * 16384;
    }
    dsp.partPeakValid = row;
}

void ScreenFixture::advanceFrame() {
    screen_->update();
    panel_->frames += 1;
}

void ScreenFixture::enterStepEditor() {
    QBDSP& dsp = *engine_;
    dsp.curPart = 4;  // BASS
    one_part_param& part = dsp.partRecord(4);
    part.noteLength = 1;
    part.partParameterValues[kPartNoteLength] = 1;
    // Steps are numbered through the pattern, 16 to a bar, so bar[4] is step 20, where the cursor
    // is put below. curPage is 1 for the same bar, counted from 0.
    one_note* bar = part.notes + 16;  // bar 2
    // The steps differ on purpose in note count, velocity, length, shift to either side, condition
    // and stroke, so the editor has each of these to draw.
    bar[0] = noteStep({36}, 110, 1.5);
    bar[2] = noteStep({48}, 90, 0.5, 0.1);
    bar[4] = noteStep({43, 50}, 100, 1, 0, 0, 3);
    bar[5] = noteStep({43, 55}, 100, 1, 0.25, 0, 3);
    bar[6] = noteStep({46}, 100, 1);
    bar[7] = noteStep({43}, 100, 2, -0.1, 25);
    bar[10] = noteStep({41}, 76, 1, 0, 0x0A41);
    bar[12] = noteStep({39, 51}, 120, 3);
    bar[15] = noteStep({34}, 64, 0.5);
    dsp.curPage = 1;
    panel_->cursor = 6;  // velocity
    screen_->showEditor();
    // The position is given to both the panel state and the screen's cursor, and the two must
    // match.
    panel_->step = 20;
    panel_->stepMulti = 3;
    screen_->setStepCursor(20);
    screen_->showEditCursor();
    screen_->showPartNumber();
    advanceFrame();
}

void ScreenFixture::enterSampleView() {
    QBDSP& dsp = *engine_;
    dsp.curPart = 14;  // VOX
    // Attached first, since this also makes the part a sample part. Zero waves marks plain audio
    // rather than a table.
    attachSample(14, kSamplePartType, shortSample(1000), 0);
    setParameter(partParamAddress(14, kPartEditKnobs), 1);
    dsp.partRecord(14).editKnobsMode = 1;
    setParameter(partParamAddress(14, kPartEdit1), 0.45f);
    setParameter(partParamAddress(14, kPartEdit2), 0.3f);
    screen_->showPartNumber();
    screen_->showSampleEditor();
    screen_->setSampleZoomCentre(0.5f);
    screen_->setSampleZoom(4);
    advanceFrame();
}

void ScreenFixture::enterWavetable() {
    QBDSP& dsp = *engine_;
    dsp.curPart = 6;  // PAD
    constexpr int kWaves = 256;
    attachSample(6, kWavetablePartType, morphingTable(kWaves), kWaves);
    screen_->showPartNumber();
    screen_->showSampleEditor();
    // A voice sounding wave 100.4 of the table.
    screen_->updateWavePos(sampleFrames_, kWaves, 100.4f, dsp.partRecord(6).PW);
}

void ScreenFixture::enterList(int mode) {
    QBDSP& dsp = *engine_;
    dsp.curPart = 2;
    setParameter(partParamAddress(2, kPartFilterType), 2);
    dsp.partRecord(2).origFilter = 9;
    screen_->showPartNumber();
    // The mode and the current item are set before the list is opened.
    panel_->selection = mode;
    screen_->setCurMenuItem(3);
    screen_->enterSelectionMode(mode);
    // Let the bottom bar slide away.
    for (int i = 0; i < 20; ++i) {
        // advanceFrame() here does not touch the scene, so the scene's actions have to be stepped
        // separately. Twenty frames are a third of a second.
        scene_->update(1.0 / 60);
        advanceFrame();
    }
}

const sg::Image& ScreenFixture::render() {
    lastDrew_ = renderer_->render();
    return renderer_->image();
}

void ScreenFixture::settle() {
    for (int i = 0; i < 30; ++i) {
        scene_->update(1.0 / 60);
        advanceFrame();
    }
}

void ScreenFixture::enterValueList() {
    QBDSP& dsp = *engine_;
    dsp.curPart = 2;
    dsp.partRecord(2).partType = kSamplePartType;
    // The panel state opens the list itself in this state, so it needs the screen first.
    panel_->screen = screen_.get();
    panel_->enterSelectionMode(6);
    for (size_t folder = 0; folder < screen_->folderTable().cells().size(); ++folder) {
        screen_->selectFolder(int(folder));
        // Read again after each selectFolder(), because the item table follows the selected
        // folder.
        const auto& cells = screen_->itemTable().cells();
        for (size_t row = 0; row < cells.size(); ++row)
            if (cells[row]->text().rfind("Sample Mode", 0) == 0) {
                // The prefix test above finds the row whatever text follows the name. Selecting it
                // and pressing enter opens its values; the return leaves both loops. If no folder
                // has such a row, the last folder stays selected.
                screen_->selectItem(int(row));
                screen_->enterButton();
                settle();
                return;
            }
    }
}

void ScreenFixture::enterSampleBrowser() {
    const std::filesystem::path au = firststart::auFolder();
    // Also creates the folder above it, which must exist before the files are written, as ofstream
    // makes no folders. The files are in place before the browser is opened.
    std::filesystem::create_directories(au / "Drums");
    for (const char* name : {"Kick 808.wav", "Kick 808 1.wav", "Snare Tight.aif", "Vox Chop.flac"})
        std::ofstream(au / name) << "x";
    engine_->curPart = 2;
    engine_->partRecord(2).partType = kSamplePartType;
    panel_->screen = screen_.get();
    panel_->enterSelectionMode(1);
    const auto& folders = screen_->folderTable().cells();
    // The folder is found by its text, so its place in the list doesn't matter.
    for (size_t row = 0; row < folders.size(); ++row)
        if (folders[row]->text() == "Samples") screen_->selectFolder(int(row));
    screen_->selectItem(2);
    screen_->itemSwipe(1, 2);
    settle();
}

void ScreenFixture::enterSongEditor() {
    QBDSP& dsp = *engine_;
    plist::Array list{plist::Dictionary{{"#", 7}, {"E", 4}, {"M", 0}},
                      plist::Dictionary{{"#", 12}, {"S", 2}, {"E", 8}, {"M", 0x8009}},
                      plist::Dictionary{{"#", 3}, {"E", 2}, {"M", 0x00F0}}};
    // Replaces the whole song list, so ownsSongs_ is set right after to have the destructor empty
    // it.
    Songs().assign({plist::Dictionary{{"NAME", "Night Drive"}, {"LIST", list}}});
    ownsSongs_ = true;
    dsp.globals.SSongMode = 1;
    dsp.currentSong = 0;
    dsp.currentSongPattern = 1;
    // The low part, 1, is the same entry as currentSongPattern, and goToPattern equals
    // patternNumber, so no jump is pending.
    dsp.goToPattern = 2048 + 1;
    dsp.patternNumber = 2048 + 1;
    panel_->screen = screen_.get();
    screen_->showSongEditor(true);
    screen_->setSEButtonCurrent(2);
    settle();
}

}  // namespace tonvaro
