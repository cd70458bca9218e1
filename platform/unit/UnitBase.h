#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/plist/Value.h"
#include "platform/rt.h"
#include "platform/unit/HostBlocks.h"
#include "platform/unit/OutputBusArray.h"
#include "platform/unit/ParameterTree.h"
#include "platform/unit/RenderBlock.h"

namespace tonvaro::unit {

// The plug-in unit as a host sees it: output busses, published parameters,
// a render life cycle, the host's blocks and a saved state. A concrete unit
// provides the busses, the tree and the render block; this class keeps the
// life cycle and refuses render calls while no render resources exist.
class UnitBase {
public:
    virtual ~UnitBase() = default;

    virtual const OutputBusArray& outputBusses() const = 0;
    virtual ParameterTree* parameterTree() const = 0;

    // The longest render call the host may make; set before allocating.
    uint32_t maximumFramesToRender() const { return maximumFramesToRender_; }
    // False (nothing changed) while render resources are allocated or for 0.
    bool setMaximumFramesToRender(uint32_t frames);

    // The host's blocks, set by the host before it allocates render
    // resources; each stays empty when the host has none.
    MusicalContextBlock musicalContextBlock;
    TransportStateBlock transportStateBlock;
    MidiOutputBlock midiOutputEventBlock;

    // Prepares rendering at the busses' current formats. The base checks
    // the formats and obtains the render block; overrides call it first and
    // stop on its failure. Returns a status of UnitErrors.h.
    virtual int32_t allocateRenderResources();
    virtual void deallocateRenderResources();
    bool renderResourcesAllocated() const { return allocated_.load(std::memory_order_acquire); }

    // The block the host calls on its render thread: the unit's own block,
    // guarded so that a call without render resources is refused.
    RenderBlock renderBlock();

    // The state the host stores with its project, and restores.
    virtual plist::Dictionary fullState() { return {}; }
    virtual void setFullState(const plist::Dictionary&) {}

    // Names of the unit's MIDI outputs; none by default.
    virtual std::vector<std::string> midiOutputNames() const { return {}; }

    // Work the render thread leaves for a thread that may block (loading a
    // pattern): whether some waits (a hint, asked on the render thread), and
    // carrying it out off the audio thread. None by default.
    TONVARO_RT virtual bool hasDeferredWork() const { return false; }
    virtual void performDeferredWork() {}

    // Frames by which the output lags what the unit plays (asked on the
    // render thread); none by default.
    TONVARO_RT virtual uint32_t latencyFrames() const { return 0; }

protected:
    // The unit's render block, asked for once per allocation.
    virtual RenderBlock internalRenderBlock() = 0;

private:
    uint32_t maximumFramesToRender_ = 512;
    std::atomic<bool> allocated_{false};
    RenderBlock internalBlock_;
};

}  // namespace tonvaro::unit
