#include "plugin/lv2/Lv2UiDescriptors.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include <lv2/instance-access/instance-access.h>

#include "platform/sg/SteadyClock.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/lv2/Lv2PanelWindow.h"
#include "plugin/lv2/Lv2PortLayout.h"
#include "plugin/lv2/Lv2UnitInstance.h"

namespace tonvaro::lv2 {
namespace {

Lv2PanelWindow& windowOf(LV2UI_Handle handle) { return *static_cast<Lv2PanelWindow*>(handle); }

const void* findFeature(const LV2_Feature* const* features, const char* uri) {
    for (; features && *features; ++features) {
        if ((*features)->URI && std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
    }
    return nullptr;
}

// The unit of the plug-in instance the host shares; null when the instance
// is not one of ours or is of the other build.
TonvaroAudioUnit* unitOf(const void* instance, bool multiOutput) {
    if (!instance) return nullptr;
    auto* unit = dynamic_cast<TonvaroAudioUnit*>(&static_cast<Lv2UnitInstance*>(const_cast<void*>(instance))->unit());
    return unit && unit->isMultiOutput() == multiOutput ? unit : nullptr;
}

// Needs the host's parent window and the plug-in instance; says why on
// stderr when it cannot show the panel.
template <bool multiOutput>
LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function,
                         LV2UI_Controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
    const Lv2Build& build = multiOutput ? kMultiOutputBuild : kSingleOutputBuild;
    const auto parent = reinterpret_cast<uintptr_t>(findFeature(features, LV2_UI__parent));
    TonvaroAudioUnit* unit = unitOf(findFeature(features, LV2_INSTANCE_ACCESS_URI), multiOutput);
    if (!parent || !unit) {
        std::fprintf(stderr, "%s: the panel needs the host's parent window and direct access to the plug-in\n",
                     build.name);
        return nullptr;
    }
    try {
        // The plug-in instance owns the unit and outlives its panel.
        std::shared_ptr<TonvaroAudioUnit> shared(unit, [](TonvaroAudioUnit*) {});
        std::string error;
        auto window = Lv2PanelWindow::open(parent, shared,
                                           static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize)),
                                           std::make_shared<sg::SteadyClock>(), &error);
        if (!window) {
            std::fprintf(stderr, "%s: cannot show the panel: %s\n", build.name, error.c_str());
            return nullptr;
        }
        if (widget) *widget = reinterpret_cast<LV2UI_Widget>(uintptr_t(window->window()));
        return window.release();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: cannot show the panel: %s\n", build.name, error.what());
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) { delete &windowOf(handle); }

// Non-zero tells the host the UI is closed: its window was destroyed.
int idle(LV2UI_Handle handle) {
    try {
        return windowOf(handle).idle() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Tonvaro panel: %s\n", error.what());
    }
    return 0;
}

int resize(LV2UI_Feature_Handle handle, int width, int height) {
    windowOf(handle).resize(width, height);
    return 0;
}

const void* extensionData(const char* uri) {
    static const LV2UI_Idle_Interface idleInterface{idle};
    static const LV2UI_Resize resizeInterface{nullptr, resize};
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idleInterface;
    if (std::strcmp(uri, LV2_UI__resize) == 0) return &resizeInterface;
    return nullptr;
}

}  // namespace

const LV2UI_Descriptor& multiOutputUiDescriptor() {
    static const LV2UI_Descriptor descriptor{kMultiOutputBuild.uiUri, instantiate<true>, cleanup, nullptr,
                                             extensionData};
    return descriptor;
}

const LV2UI_Descriptor& singleOutputUiDescriptor() {
    static const LV2UI_Descriptor descriptor{kSingleOutputBuild.uiUri, instantiate<false>, cleanup, nullptr,
                                             extensionData};
    return descriptor;
}

}  // namespace tonvaro::lv2
