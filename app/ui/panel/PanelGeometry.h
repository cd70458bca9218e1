#pragma once

#include <array>

#include "app/ui/panel/DeviceClass.h"
#include "platform/sg/Geometry.h"

namespace tonvaro {

// Where the front panel's controls sit for a device class, in the panel's
// points: tablets and 480-point phones are "tall" and get roomier rows;
// notched phones spread the edit page and the pad row over their wider
// panel, whose right-hand controls follow the usable width `iphxW`.
struct PanelGeometry {
    static PanelGeometry forDevice(const DeviceClass& device, float iphxW, float iphxMargin);

    // Page layer offsets (phones move the pages down into view).
    sg::Point editPageOffset, mixerPageOffset;

    // The menu column: ENTER at menuTop, then EXIT, up and down menuStep apart.
    double menuTop, menuStep;
    double sectionTitleY;
    // The edit page's knob columns and rows.
    struct Columns {
        double oscillator, filter, modulator, effects, envelope, envelopeRight, mix;
    } column;
    struct Rows {
        double top, middle, bottom, type;
    } row;
    double ifxOnY, mfxOnY;
    // The five separators: x, lowest y; all reach up to separatorTop.
    std::array<sg::Point, 5> separators;
    double separatorTop;

    // MIXER, the settings button and SONG share one row, squeezed vertically
    // by pageButtonYScale.
    double mixerX, pageButtonY, pageButtonYScale;
    // The pad-mode, SHIFT and PART row.
    double padModeY;
    std::array<double, 8> padModeX;
    // WRITE, COPY, UNDO, EDIT: from editX, editStep apart, at editY.
    double editX, editStep, editY;
    double songModeLabelY;
    sg::Point editLines;
    double editLinesScale;
    // REC, STOP, PLAY, TAP: from x 28, transportStep apart, at transportY.
    double transportStep, transportY;
    double partButtonX;
    sg::Point dataKnob;

    sg::Point touchPad;
    double touchPadYScale;
    // The touch-pad mode strip's first button.
    double touchModeX;
    sg::Point barSelector;

    // The pads' colour bars: padbar2 only on tablets.
    bool hasUpperPadBar;
    double padBarX, padBarWidth, upperPadBarY, lowerPadBarY, lowerPadBarHeight, lowerPadBarWidth;
    std::array<sg::Point, 16> pads;
    double padYScale;

    // The current part's level meter: its lowest segment, and the rise per
    // segment.
    sg::Point partMeter;
    double partMeterStep;
};

}  // namespace tonvaro
