#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/AudioUnitServices.h"
#include "engine/core/QBDSP.h"
#include "platform/rt.h"
#include "platform/unit/UnitBase.h"
#include "plugin/BufferedOutputBus.h"
#include "plugin/UnitPanel.h"

namespace tonvaro {

// The plug-in unit the host loads, automates, renders and saves. It owns the
// engine, publishes 197 parameters (12 per part, 5 of the pattern), offers 8
// stereo output busses (multi-output build) or 1, renders the engine from
// bus 0's render calls and packs the panel settings and the current pattern
// into the host's saved state.
class TonvaroAudioUnit : public unit::UnitBase, public AudioUnitServices {
public:
    static constexpr uint32_t kMaximumFramesToRender = 4096;
    static constexpr int kMidiOutputs = 16;
    // The master limiter's look-ahead: bus 0 sounds this late while it is
    // on, and the other busses are held back as much.
    static constexpr uint32_t kLimiterLatencyFrames = kLimiterLookAheadFrames;

    explicit TonvaroAudioUnit(bool multiOutput);
    ~TonvaroAudioUnit() override;

    QBDSP* qbdsp() const { return kernel_.get(); }
    bool isMultiOutput() const { return multiOutput_; }

    // The panel's route for every parameter change: through the published
    // parameter when there is one (so the host sees it), else to the engine.
    void setParameter(QBParam address, double value);
    float setDefaultParameterValue(QBParam address);
    // Copies the engine's values of the published parameters into the tree.
    void updateAllParameters();
    void updateParameter(QBParam address);
    // Told the value of each published parameter that the unit's own side
    // set or brought in: panel edits, and the values after a pattern change,
    // a restore, a paste or an undo (the panel copies them in), so that the
    // host shows and records them. Main thread; null for none.
    using HostParameterObserver = std::function<void(QBParam address, float value)>;
    void setHostParameterObserver(HostParameterObserver observer) { hostObserver_ = std::move(observer); }
    // A panel control's gesture on a parameter begins (grabbed) or ends, so
    // that a host's Touch and Latch automation know when the user holds it.
    // Only published parameters reach the observer. Main thread; null for none.
    using HostGestureObserver = std::function<void(QBParam address, bool grabbed)>;
    void setHostGestureObserver(HostGestureObserver observer) { gestureObserver_ = std::move(observer); }
    void parameterGesture(QBParam address, bool grabbed);

    // unit::UnitBase
    const unit::OutputBusArray& outputBusses() const override { return *outputBusArray_; }
    unit::ParameterTree* parameterTree() const override { return parameterTree_.get(); }
    unit::OutputBus& outputBus() const { return *outputBusBuffer_.bus; }
    int32_t allocateRenderResources() override;
    void deallocateRenderResources() override;
    plist::Dictionary fullState() override;
    void setFullState(const plist::Dictionary& state) override;
    std::vector<std::string> midiOutputNames() const override;
    TONVARO_RT bool hasDeferredWork() const override;
    // The engine's posted requests while no panel is shown; with a panel they
    // are left to its frame loop (performPostedRequests), on the main thread.
    void performDeferredWork() override;
    TONVARO_RT uint32_t latencyFrames() const override;

    // Carries out the requests the engine posted for the main thread: its
    // own kinds (pattern loads, the stop follow-up) and the shown panel's.
    // The panel's frame loop calls it on the main thread.
    void performPostedRequests();

    // AudioUnitServices
    plist::Dictionary& unitSettings() override { return unitSettings_; }
    // Sequentially consistent, as the detach's wait below relies on it.
    TONVARO_RT FrontPanelServices* mainlayer() override { return mainlayer_.load(); }
    // The panel attaches itself while its view is shown, and detaches (null).
    // A detach returns once no render call that may have seen the panel is
    // still running, so the panel may then end; SHIFT then reads as let go.
    void setMainlayer(UnitPanel* panel);

protected:
    unit::RenderBlock internalRenderBlock() override;

private:
    void createParameterTree();
    void createOutputBusses();
    void makeHostSlotCurrent();
    BufferedOutputBus& record(int bus) { return bus == 0 ? outputBusBuffer_ : outputBusBufferMulti_[size_t(bus - 1)]; }
    int busCount() const { return multiOutput_ ? kOutputBusses : 1; }
    plist::Dictionary savedSettings();
    void restoreBusAssignment();
    void stopPlayback();

    // One render call (Render path).
    TONVARO_RT static int32_t render(QBDSP& engine, std::array<BufferedOutputBus*, kOutputBusses> records,
                                     bool multiOutput, const unit::RenderTimeStamp& timeStamp, uint32_t frames,
                                     int32_t busNumber, unit::ChannelBufferList* output,
                                     const RenderEvent* events);

    bool multiOutput_;
    std::unique_ptr<QBDSP> kernel_;
    BufferedOutputBus outputBusBuffer_;
    std::array<BufferedOutputBus, kOutputBusses - 1> outputBusBufferMulti_;
    std::unique_ptr<unit::ParameterTree> parameterTree_;
    std::atomic<UnitPanel*> mainlayer_{nullptr};
    // Raised by one as a render call begins and again as it ends: odd while
    // one runs.
    std::atomic<uint32_t> renderPasses_{0};
    HostParameterObserver hostObserver_;
    HostGestureObserver gestureObserver_;
    // Serialises the main-thread work on the engine that may come from two
    // threads (a host worker and the host's main thread): the posted
    // requests and a state restore. Never taken on the render thread.
    std::mutex engineWorkMutex_;
    plist::Dictionary unitSettings_;
    std::unique_ptr<unit::OutputBusArray> outputBusArray_;
};

}  // namespace tonvaro
