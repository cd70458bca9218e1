#include "plugin/lv2/Lv2Descriptors.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>

#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include "engine/store/ChangeNotices.h"
#include "platform/files/Resources.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/lv2/Lv2PortLayout.h"
#include "plugin/lv2/Lv2UnitInstance.h"

namespace tonvaro::lv2 {
namespace {

Lv2UnitInstance& instanceOf(LV2_Handle handle) { return *static_cast<Lv2UnitInstance*>(handle); }

template <typename Data>
const Data* findFeature(const LV2_Feature* const* features, const char* uri) {
    for (; features && *features; ++features) {
        if ((*features)->URI && std::strcmp((*features)->URI, uri) == 0) return static_cast<const Data*>((*features)->data);
    }
    return nullptr;
}

// The bundle's own resources: the folder "resources" beside the library.
// False, with the reason on stderr, when the folder lacks them.
bool useResourcesOfBundle(const char* name, const char* bundlePath) {
    if (!bundlePath || !*bundlePath) {
        std::fprintf(stderr, "%s: the host gave no bundle path, so the plug-in's resources cannot be found\n", name);
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(bundlePath) / kResourceFolderName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(folder / kSoundBankFile, error)) {
        std::fprintf(stderr, "%s: the plug-in's resources are missing: no %s in %s\n", name, kSoundBankFile,
                     folder.c_str());
        return false;
    }
    files::useBundleResourceFolder(folder);
    return true;
}

// Needs the host's URID map, a usable rate and the bundle's resources; a
// unit that cannot be made makes no instance and says why on stderr.
template <bool multiOutput>
LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* features) {
    const Lv2Build& build = multiOutput ? kMultiOutputBuild : kSingleOutputBuild;
    const auto* map = findFeature<LV2_URID_Map>(features, LV2_URID__map);
    if (!map || !map->map || !std::isfinite(sampleRate) || sampleRate < 8000.0 || sampleRate > 768000.0) return nullptr;
    if (!useResourcesOfBundle(build.name, bundlePath)) return nullptr;
    const auto* schedule = findFeature<LV2_Worker_Schedule>(features, LV2_WORKER__schedule);
    try {
        ChangeNotices::setThisExecutable(multiOutput ? Executable::MultiOutputPlugin : Executable::SingleOutputPlugin);
        return new Lv2UnitInstance(std::make_unique<TonvaroAudioUnit>(multiOutput), sampleRate, *map, schedule);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: cannot start: %s\n", build.name, error.what());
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

LV2_Worker_Status work(LV2_Handle handle, LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle target,
                       uint32_t, const void*) {
    return instanceOf(handle).worker().work(respond, target);
}

TONVARO_RT LV2_Worker_Status workResponse(LV2_Handle handle, uint32_t, const void*) {
    return instanceOf(handle).worker().workResponse();
}

const void* extensionData(const char* uri) {
    static const LV2_State_Interface state{save, restore};
    static const LV2_Worker_Interface worker{work, workResponse, nullptr};
    if (!uri) return nullptr;
    if (std::strcmp(uri, LV2_STATE__interface) == 0) return &state;
    if (std::strcmp(uri, LV2_WORKER__interface) == 0) return &worker;
    return nullptr;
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
