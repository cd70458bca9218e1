#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/core/one_part_param.h"
#include "panel/PadLights.h"
#include "panel/PartSelection.h"
#include "panel/TouchPadModeBits.h"

namespace tonvaro {

// What the shared pad lights and labels become on a build's widgets. Both
// pad families (and their buttons and knobs) take the same calls, so each
// panel hands its own widgets to these. Main thread only.

template <class PadPtr>
void showPadFaces(const std::array<PadPtr, kPadCount>& pads, const std::array<PadFace, kPadCount>& faces) {
    for (size_t i = 0; i < faces.size(); ++i) {
        pads[i]->setPadColor(faces[i].color);
        pads[i]->setPadON(faces[i].lit);
    }
}

template <class PadPtr>
void showPadCursors(const std::array<PadPtr, kPadCount>& pads, const std::array<bool, kPadCount>& lit) {
    for (size_t i = 0; i < lit.size(); ++i) pads[i]->setSmallON(lit[i]);
}

// None hides every label; an empty text keeps the pad's own.
template <class PadPtr>
void showPadLabels(const std::array<PadPtr, kPadCount>& pads,
                   const std::optional<std::array<std::string, kPadCount>>& labels) {
    for (size_t i = 0; i < pads.size(); ++i) {
        if (!labels) {
            pads[i]->hideLabel();
            continue;
        }
        if (!(*labels)[i].empty()) pads[i]->setText((*labels)[i]);
        pads[i]->showLabel();
    }
}

// ARPEG, SCALE and MFX show the touch pad's mode bits; HOLD shows MFX Hold.
template <class ButtonPtr>
void showTouchPadModes(const std::array<ButtonPtr, 4>& buttons, int bits, bool mfxHold) {
    buttons[0]->setValue((bits & kTouchPadArpeggiator) ? 1 : 0);
    buttons[1]->setValue((bits & kTouchPadScale) ? 1 : 0);
    buttons[2]->setValue((bits & kTouchPadMasterEffect) ? 1 : 0);
    buttons[3]->setValue(mfxHold ? 1 : 0);
}

// The slice editor's slice on the oscillator knobs (edit 1 its start, edit
// 2 its length, pitch its pitch) under the screen's title.
template <class Knob, class Title>
void showSliceOnKnobs(const one_part_param& part, int slice, Knob& pitch, Knob& edit1, Knob& edit2, Title& title) {
    const one_slice& s = part.slices[size_t(slice & 15)];
    edit1.setNormValue(s.start);
    edit2.setNormValue(s.len);
    pitch.setPlainValue(s.pitch);
    title.setText(sliceTitle(slice));
}

}  // namespace tonvaro
