#include "plugin/lv2/Lv2Descriptors.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <memory>

#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include "engine/store/ChangeNotices.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/lv2/Lv2PortLayout.h"
#include "plugin/lv2/Lv2UnitInstance.h"

namespace tonvaro::lv2 {
namespace {

Lv2UnitInstance& instanceOf(LV2_Handle handle) { return *static_cast<Lv2UnitInstance*>(handle); }

const LV2_URID_Map* findUridMap(const LV2_Feature* const* features) {
    for (; features && *features; ++features) {
        if (std::strcmp((*features)->URI, LV2_URID__map) == 0) return static_cast<const LV2_URID_Map*>((*features)->data);
    }
    return nullptr;
}

// Needs the host's URID map and a usable rate; a unit that cannot be made
// (missing resources) makes no instance.
template <bool multiOutput>
LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features) {
    const LV2_URID_Map* map = findUridMap(features);
    if (!map || !map->map || !std::isfinite(sampleRate) || sampleRate < 8000.0 || sampleRate > 768000.0) return nullptr;
    try {
        ChangeNotices::setThisExecutable(multiOutput ? Executable::MultiOutputPlugin : Executable::SingleOutputPlugin);
        return new Lv2UnitInstance(std::make_unique<TonvaroAudioUnit>(multiOutput), sampleRate, *map);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) { instanceOf(handle).connectPort(port, data); }

void activate(LV2_Handle handle) {
    try {
        instanceOf(handle).activate();
    } catch (const std::exception&) {
        // Left inactive: run() then plays silence.
    }
}

TONVARO_RT void run(LV2_Handle handle, uint32_t frames) { instanceOf(handle).run(frames); }

void deactivate(LV2_Handle handle) { instanceOf(handle).deactivate(); }

void cleanup(LV2_Handle handle) { delete &instanceOf(handle); }

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                      const LV2_Feature* const*) {
    return instanceOf(handle).save(store, state);
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                         const LV2_Feature* const*) {
    return instanceOf(handle).restore(retrieve, state);
}

const void* extensionData(const char* uri) {
    static const LV2_State_Interface state{save, restore};
    return uri && std::strcmp(uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

template <bool multiOutput>
LV2_Descriptor describe(const Lv2Build& build) {
    return {build.uri, instantiate<multiOutput>, connectPort, activate, run, deactivate, cleanup, extensionData};
}

}  // namespace

const LV2_Descriptor& multiOutputDescriptor() {
    static const LV2_Descriptor descriptor = describe<true>(kMultiOutputBuild);
    return descriptor;
}

const LV2_Descriptor& singleOutputDescriptor() {
    static const LV2_Descriptor descriptor = describe<false>(kSingleOutputBuild);
    return descriptor;
}

}  // namespace tonvaro::lv2
