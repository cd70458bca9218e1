#include "tools/panelshot/PanelFixture.h"

#include <algorithm>
#include <array>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "engine/store/ChangeNotices.h"
#include "panel/SkinPresets.h"
#include "platform/sg/Scene.h"
#include "platform/sg/SceneRenderer.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/ui/DeviceScale.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/TAVCache.h"

namespace tonvaro {

// A minimal host: stereo busses at 48 kHz and bus 0 pulled into its own
// buffers, which is what makes the engine render.
struct PanelFixture::Host {
    // The most frames one render call may ask for, since the buffers are allocated once at this
    // size.
    static constexpr uint32_t kFrames = 4096;
    explicit Host(TonvaroAudioUnit& unit) {
        const unit::OutputBusArray& busses = unit.outputBusses();
        // The formats are set before the render resources are allocated, and the block is fetched
        // after that.
        for (size_t b = 0; b < busses.count(); ++b) busses.bus(b)->setFormat({48000.0, 2});
        unit.allocateRenderResources();
        block = unit.renderBlock();
        for (auto& c : channels) c.assign(kFrames, 0.0f);
    }
    void render(uint32_t frames) {
        list.count = 2;
        // One mono buffer per channel. The byte size is rewritten on each call because the frame
        // count can change: 800 frames give 3200 bytes.
        for (uint32_t c = 0; c < 2; ++c) list.buffers[c] = {1, uint32_t(frames * sizeof(float)), channels[c].data()};
        block(nullptr, {sampleTime, 0}, frames, 0, &list, nullptr);
        sampleTime += frames;
    }
    unit::RenderBlock block;
    std::array<std::vector<float>, 2> channels;
    unit::ChannelBufferList list;
    double sampleTime = 0;
};

const std::vector<std::string>& PanelFixture::stateNames() {
    static const std::vector<std::string> names = {"panel", "wide", "single", "offline", "mixer", "editor", "skin0", "skin5"};
    return names;
}

// The length test allows one or two digits and the digit test runs before stoi, so stoi can
// neither throw nor overflow. "skin5" gives 5; "skin", "skinx" and "skin100" are refused.
bool PanelFixture::isSkinState(const std::string& state) {
    if (!state.starts_with("skin") || state.size() < 5 || state.size() > 6) return false;
    const std::string digits = state.substr(4);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    return std::stoi(digits) < kCustomSkinPreset;
}

// The name must have passed isSkinState(), as stoi throws on text without a number.
void PanelFixture::applySkinState(const std::string& state) { panel_->changeSkinPresetTo(std::stoi(state.substr(4))); }

PanelFixture::PanelFixture(double pixelScale, sg::Size screen, bool multiOutput) {
    setDeviceScaleFactor(float(pixelScale));
    ChangeNotices::setThisExecutable(multiOutput ? Executable::MultiOutputPlugin : Executable::SingleOutputPlugin);
    unit_ = std::make_shared<TonvaroAudioUnit>(multiOutput);
    host_ = std::make_unique<Host>(*unit_);
    scene_ = std::make_shared<sg::Scene>(screen, pixelScale);
    panel_ = std::make_shared<SKMainLayer>();
    // The lambda holds this fixture's address, which is one reason the class can't be copied.
    panel_->setClock([this] { return now_; });
    panel_->setScreenSize(screen);
    panel_->setMultiout(multiOutput);
    scene_->addChild(panel_);
    // One render before the panel meets the unit, so now_ already holds a real render time instead
    // of 0.
    renderAudio();
    panel_->initializeWithAudioUnit(unit_, unit_->qbdsp());
    unit_->setMainlayer(panel_.get());
    renderer_ = std::make_unique<sg::SceneRenderer>(scene_);
}

PanelFixture::~PanelFixture() {
    // The unit was given a raw pointer to the panel, so it is cleared while the panel still
    // exists.
    unit_->setMainlayer(nullptr);
    scene_.reset();
    panel_.reset();
}

std::unique_ptr<PanelFixture> PanelFixture::forState(const std::string& state, double pixelScale) {
    std::unique_ptr<PanelFixture> fixture;
    if (state == "panel" || state == "offline" || state == "mixer" || state == "editor" || isSkinState(state)) {
        fixture = std::make_unique<PanelFixture>(pixelScale);
    } else if (state == "wide") {
        fixture = std::make_unique<PanelFixture>(pixelScale, sg::Size{524, 262});
    } else if (state == "single") {
        fixture = std::make_unique<PanelFixture>(pixelScale, sg::Size{512, 358}, false);
    } else {
        return nullptr;
    }
    fixture->unit().qbdsp()->safeSetTimeline(-0.004);
    // The mixer and skin changes come before settle(), so its 30 frames already run with them.
    if (state == "mixer") fixture->setUpMixer();
    if (isSkinState(state)) fixture->applySkinState(state);
    fixture->settle();
    if (state == "editor") {
        // Pressed last, so the picture catches the blinking EDIT in its lit phase.
        fixture->pressButton("EDIT");
        fixture->advanceFrame();
    }
    if (state == "offline") {
        // Forty frames without audio move the panel's clock about 0.67 s past the last render, so
        // the unit no longer counts as rendering.
        for (int i = 0; i < 40; ++i) fixture->advanceFrame();
    }
    return fixture;
}

// The mixer page of a mix in progress: a few parts playing at their own
// levels and pans, one muted, one soloed, one on its own output pair.
void PanelFixture::setUpMixer() {
    QBDSP& engine = *unit_->qbdsp();
    const float levels[16] = {0.8f, 0.65f, 0.7f, 0.5f, 0.9f, 0.4f, 0.6f, 0.75f,
                              0.55f, 0.7f, 0.3f, 0.85f, 0.6f, 0.45f, 0.7f, 0.5f};
    for (int part = 0; part < 16; ++part) {
        engine.unsafeSetParameter(partParamAddress(part, kPartLevel), levels[part], 0);
        // Pans run through -0.5, -0.25, 0, 0.25 and 0.5 and repeat every five parts; the sends
        // below repeat every four, from 0 to 0.6.
        engine.unsafeSetParameter(partParamAddress(part, kPartPan), float((part % 5) - 2) * 0.25f, 0);
        engine.unsafeSetParameter(partParamAddress(part, kPartSend), float(part % 4) * 0.2f, 0);
    }
    engine.unsafeSetParameter(partParamAddress(6, kPartMute), 1, 0);
    engine.SBusAssign[3] = 3;
    engine.SBusAssign[10] = 1;
    for (int part : {0, 1, 2, 4, 5}) engine.safeMidiNoteOn(48 + part * 3, 120, 0, true, part, 0);
    panel_->openPage(1, false);
}

// A press of the panel's button with that caption, as a finger gives it.
void PanelFixture::pressButton(const std::string& caption) {
    // Calls the handler directly, without a touch or hit test. A caption that matches no button
    // does nothing.
    for (const auto& button : panel_->buttons())
        if (button->text() == caption && button->handler) button->handler(*button);
}

// The engine stamps its renders with the wall clock; the panel's clock
// follows it so that the unit counts as rendering.
void PanelFixture::renderAudio(uint32_t frames) {
    host_->render(frames);
    now_ = unit_->qbdsp()->timeOfLastRender;
}

void PanelFixture::advanceFrame() {
    scene_->update(kFrameSeconds);
    // The clock moves before the panel's update, so the update sees the new time. The next
    // renderAudio() overwrites this estimate with the engine's own stamp.
    now_ += kFrameSeconds;
    panel_->update();
}

void PanelFixture::settle() {
    for (int i = 0; i < 30; ++i) {
        // 800 samples are one frame's worth at 48 kHz, so 30 rounds make 24000 samples, or half a
        // second.
        renderAudio(800);
        advanceFrame();
    }
}

const sg::Image& PanelFixture::render() {
    lastDrew_ = renderer_->render();
    return renderer_->image();
}

void PanelFixture::invalidate() { renderer_->invalidateAll(); }

// A new renderer has no earlier drawing to build on. The fixture's own renderer and lastDrew_ are
// left alone, and the image is returned by value because the renderer ends with the call.
sg::Image PanelFixture::renderFromScratch() const {
    sg::SceneRenderer fresh(scene_);
    fresh.render();
    return fresh.image();
}

}  // namespace tonvaro
