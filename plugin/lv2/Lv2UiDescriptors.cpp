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
#include "plugin/lv2/HostParameterPorts.h"
#include "plugin/lv2/Lv2PanelWindow.h"
#include "plugin/lv2/Lv2PortLayout.h"
#include "plugin/lv2/Lv2UnitInstance.h"

namespace tonvaro::lv2 {
namespace {

// One shown panel: its window, and the host's ports of the published
// parameters (declared last: it goes first, while the unit is still shown).
struct PanelUi {
    std::unique_ptr<Lv2PanelWindow> window;
    std::unique_ptr<HostParameterPorts> ports;
};

PanelUi& uiOf(LV2UI_Handle handle) { return *static_cast<PanelUi*>(handle); }

const void* findFeature(const LV2_Feature* const* features, const char* uri) {
    for (; features && *features; ++features) {
        if ((*features)->URI && std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
    }
    return nullptr;
}

Lv2UnitInstance* instanceOf(const void* instance) {
    return static_cast<Lv2UnitInstance*>(const_cast<void*>(instance));
}

// The unit of the plug-in instance the host shares; null when the instance
// is not one of ours or is of the other build.
TonvaroAudioUnit* unitOf(const void* instance, bool multiOutput) {
    if (!instance) return nullptr;
    auto* unit = dynamic_cast<TonvaroAudioUnit*>(&instanceOf(instance)->unit());
    return unit && unit->isMultiOutput() == multiOutput ? unit : nullptr;
}

// Needs the host's parent window and the plug-in instance; says why on
// stderr when it cannot show the panel.
template <bool multiOutput>
LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
    const Lv2Build& build = multiOutput ? kMultiOutputBuild : kSingleOutputBuild;
    const auto parent = reinterpret_cast<uintptr_t>(findFeature(features, LV2_UI__parent));
    const void* instance = findFeature(features, LV2_INSTANCE_ACCESS_URI);
    TonvaroAudioUnit* unit = unitOf(instance, multiOutput);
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
        auto ui = std::make_unique<PanelUi>();
        ui->window = std::move(window);
        ui->ports = std::make_unique<HostParameterPorts>(*unit, instanceOf(instance)->controlPorts(),
                                                         layoutOf(*unit).firstControlIn(), write, controller,
                                                         static_cast<const LV2UI_Touch*>(
                                                             findFeature(features, LV2_UI__touch)));
        return ui.release();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: cannot show the panel: %s\n", build.name, error.what());
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) { delete &uiOf(handle); }

// Float values of control ports (format 0); other protocols are not asked for.
void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (format != 0 || size != sizeof(float) || !buffer) return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    uiOf(handle).ports->portEvent(port, value);
}

// Non-zero tells the host the UI is closed: its window was destroyed.
int idle(LV2UI_Handle handle) {
    try {
        return panelWindowOf(handle).idle() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Tonvaro panel: %s\n", error.what());
    }
    return 0;
}

int resize(LV2UI_Feature_Handle handle, int width, int height) {
    panelWindowOf(handle).resize(width, height);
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

Lv2PanelWindow& panelWindowOf(LV2UI_Handle handle) { return *uiOf(handle).window; }

const LV2UI_Descriptor& multiOutputUiDescriptor() {
    static const LV2UI_Descriptor descriptor{kMultiOutputBuild.uiUri, instantiate<true>, cleanup, portEvent,
                                             extensionData};
    return descriptor;
}

const LV2UI_Descriptor& singleOutputUiDescriptor() {
    static const LV2UI_Descriptor descriptor{kSingleOutputBuild.uiUri, instantiate<false>, cleanup, portEvent,
                                             extensionData};
    return descriptor;
}

}  // namespace tonvaro::lv2
