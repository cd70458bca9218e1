#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <lv2/ui/ui.h>

#include "engine/core/QBParam.h"

namespace tonvaro {
class TonvaroAudioUnit;
}

namespace tonvaro::lv2 {

class ControlPortInputs;

// The panel's side of the published parameters' control ports. What the
// unit's own side sets or brings in (panel edits, pattern changes, restores,
// pastes) is written to the host through the UI's write function whenever
// the host's port holds another value, so that the host shows and records
// it; each written value is announced to the ports first, so that it does
// not come back as an edit when the host passes it on. A value the host
// sends (port_event) moves the panel's control, unless it is a stale port
// the unit has already read and kept its own value over: then the host gets
// the unit's value. Main thread (the host's UI thread). While no panel is
// open nothing reaches the host: an LV2 plug-in cannot set its own input
// ports; the ports then only count when the host changes them, and the next
// panel opened brings them to the unit's values. With the host's touch
// feature, a panel control's grab and release of a published parameter are
// passed on for its port, so that Touch and Latch automation record.
class HostParameterPorts {
public:
    HostParameterPorts(TonvaroAudioUnit& unit, ControlPortInputs& ports, uint32_t firstPort,
                       LV2UI_Write_Function write, LV2UI_Controller controller,
                       const LV2UI_Touch* touch = nullptr);
    ~HostParameterPorts();
    HostParameterPorts(const HostParameterPorts&) = delete;
    HostParameterPorts& operator=(const HostParameterPorts&) = delete;

    // The host's port_event for a float port.
    void portEvent(uint32_t port, float value);

private:
    // The unit's value of a published parameter is now `value`.
    void unitValue(QBParam address, float value);
    void writeToHost(std::size_t index, float value);
    void touchOnHost(QBParam address, bool grabbed);
    // The parameter's index in publishing order, or the count when none.
    std::size_t indexOf(QBParam address) const;

    TonvaroAudioUnit& unit_;
    ControlPortInputs& ports_;
    uint32_t firstPort_;
    LV2UI_Write_Function write_;
    LV2UI_Controller controller_;
    const LV2UI_Touch* touch_;
    // What each host port is known to hold; not a number until known.
    std::vector<float> host_;
};

}  // namespace tonvaro::lv2
