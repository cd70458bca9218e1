#pragma once

#include <cstdint>

#include "engine/core/QBDSP.h"
#include "engine/core/QBParam.h"
#include "panel/controls/PartAddress.h"

namespace tonvaro {

// What every value-bound control of both panels carries alike, free of
// drawing: the parameter binding and the address it resolves to, the
// MIDI-learn code, and the skin, font style and learn-blink states the
// control draws. Main thread only.
class ControlBinding {
public:
    virtual ~ControlBinding() = default;

    int32_t parameter = 0;         // bound number; 0 = unbound
    bool parameterLocked = false;  // the bound number is used unchanged
    int32_t midiLearnCode = 0;     // reported as learn target; 0 = report `parameter`

    int32_t skin() const { return skin_; }
    virtual void setSkin(int32_t skin) { skin_ = skin; }
    int32_t fontStyle() const { return fontStyle_; }
    virtual void setFontStyle(int32_t style) { fontStyle_ = style; }
    bool blink() const { return blink_; }

protected:
    // The address the control acts on with engine `e` (or none): a part
    // parameter (below 64) of the current part unless locked, any other
    // number unchanged; 0 unbound.
    QBParam boundAddress(const QBDSP* e) const {
        return controlAddress(parameter, parameterLocked, e ? int32_t(e->curPart) : 0);
    }
    void setBlinkState(bool blink) { blink_ = blink; }

private:
    int32_t skin_ = 0;
    int32_t fontStyle_ = 0;
    bool blink_ = false;
};

}  // namespace tonvaro
