#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include "platform/rt.h"
#include "platform/unit/UnitBase.h"
#include "plugin/lv2/ControlPortInputs.h"
#include "plugin/lv2/HostTimePosition.h"
#include "plugin/lv2/Lv2MidiOutputs.h"
#include "plugin/lv2/Lv2PortLayout.h"
#include "plugin/lv2/Lv2RequestWorker.h"
#include "plugin/lv2/Lv2Urids.h"
#include "plugin/lv2/RenderEventList.h"

namespace tonvaro::lv2 {

// One plug-in instance as an LV2 host drives it: a unit whose busses play
// into the audio output ports, whose parameters follow the control ports,
// which hears the MIDI and time position of the event port, sends its MIDI
// to the MIDI output ports, reports its latency, hands its deferred work to
// the host's worker, and whose full state is kept as an XML property list in
// the host's state.
class Lv2UnitInstance {
public:
    // The longest span rendered at once; longer host blocks are split.
    static constexpr uint32_t kSpanFrames = 4096;

    // `schedule` is the host's worker feature, or null.
    Lv2UnitInstance(std::unique_ptr<unit::UnitBase> unit, double sampleRate, const LV2_URID_Map& map,
                    const LV2_Worker_Schedule* schedule);
    ~Lv2UnitInstance();

    const Lv2PortLayout& layout() const { return layout_; }
    unit::UnitBase& unit() { return *unit_; }
    // The published parameters' control ports (the panel's side uses them).
    ControlPortInputs& controlPorts() { return controls_; }

    void connectPort(uint32_t port, void* data);
    // Prepares rendering; false when the unit refused.
    bool activate();
    void deactivate();
    TONVARO_RT void run(uint32_t frames);

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    Lv2RequestWorker& worker() { return worker_; }

private:
    TONVARO_RT void renderSpan(uint32_t blockFrames, uint32_t start, uint32_t frames);
    TONVARO_RT void renderCall(uint32_t blockFrames, uint32_t start, uint32_t frames);
    TONVARO_RT static int64_t frameInBlock(int64_t time, uint32_t blockFrames);
    TONVARO_RT uint32_t nextPositionFrame(uint32_t blockFrames, uint32_t from, uint32_t end) const;
    TONVARO_RT void collectEvents(uint32_t blockFrames, uint32_t start, uint32_t frames);
    TONVARO_RT void renderBus(int32_t bus, uint32_t start, uint32_t frames, const RenderEvent* events);
    TONVARO_RT float* outputOrScratch(uint32_t port, uint32_t start);
    TONVARO_RT void silence(uint32_t frames);

    std::unique_ptr<unit::UnitBase> unit_;
    Lv2Urids urids_;
    Lv2PortLayout layout_;
    double sampleRate_;
    const LV2_Atom_Sequence* eventsIn_ = nullptr;
    std::vector<float*> audioOut_;
    float* latencyOut_ = nullptr;
    Lv2MidiOutputs midiOut_;
    Lv2RequestWorker worker_;
    ControlPortInputs controls_;
    RenderEventList events_;
    HostTimePosition time_;
    std::vector<float> scratch_;
    unit::RenderBlock block_;
    double sampleTime_ = 0;
    bool active_ = false;
    bool activatedBefore_ = false;
};

}  // namespace tonvaro::lv2
