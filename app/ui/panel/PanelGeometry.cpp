#include "app/ui/panel/PanelGeometry.h"

namespace tonvaro {

namespace {

void placeEditPage(PanelGeometry& g, bool tall, bool notched) {
    g.menuTop = tall ? 452.5 : 444.5;
    g.menuStep = tall ? 34 : 33;
    g.sectionTitleY = tall ? 482 : 470;
    const double p = notched ? 64 : 57, x0 = notched ? 307 : 294;
    g.column = {x0, notched ? 371.0 : 351.0, x0 + 2 * p, x0 + 3 * p, x0 + 4 * p, x0 + 4.8 * p, x0 + 5.8 * p};
    g.row = {tall ? 423.0 : 416.0, tall ? 368.0 : 364.0, tall ? 313.0 : 312.0, tall ? 459.0 : 450.0};
    g.ifxOnY = g.row.middle + (tall ? 8 : 7);
    g.mfxOnY = g.row.middle - (tall ? 18 : 17);
    const double low = tall ? 336 : 326;
    const auto& c = g.column;
    g.separators = {sg::Point{notched ? 339 : 322.5, 284}, sg::Point{(c.filter + c.modulator) / 2, 284},
                    sg::Point{(c.modulator + c.effects) / 2, low}, sg::Point{(c.effects + c.envelope) / 2, low},
                    sg::Point{(c.envelopeRight + c.mix) / 2, low}};
    g.separatorTop = tall ? 466 : 458;
}

void placePanelButtons(PanelGeometry& g, const DeviceClass& d, float iphxW) {
    const bool tall = d.isIPad || d.isIPhone480, notched = d.isNotchedIPhone;
    g.mixerX = notched ? iphxW - 22 : 645;
    g.pageButtonY = d.isIPad ? 487.75 : d.isIPhone480 ? 380 : 365.5;
    g.pageButtonYScale = tall ? 0.95 : 0.8;
    g.padModeY = d.isIPad ? 204 : d.isIPhone480 ? 98 : 108;
    g.editX = notched ? 251 : 218;
    g.editStep = notched ? 44.25 : 42;
    for (size_t i = 0; i < g.padModeX.size(); ++i) g.padModeX[i] = (notched ? 206.25 : 176) + g.editStep * double(i);
    g.editY = d.isIPad ? 245 : d.isIPhone480 ? 136 : 143;
    g.songModeLabelY = g.editY - 20 + (d.isIPad ? 0 : d.isIPhone480 ? 1.5 : 2.5);
    g.editLines = {g.editX + 3.5 * g.editStep, g.editY - (d.isIPad ? 20.5 : d.isIPhone480 ? 18.5 : 17.5)};
    g.editLinesScale = notched ? 1.18 : 1.12;
    g.transportStep = notched ? 44 : 41;
    g.transportY = d.isIPad ? 248 : d.isIPhone480 ? 141 : 145;
    g.partButtonX = notched ? 95 : 80;
    g.dataKnob = {28, tall ? 306.0 : 305.0};
}

void placeTouchPadAndBars(PanelGeometry& g, const DeviceClass& d, float iphxW, float iphxMargin) {
    const bool notched = d.isNotchedIPhone;
    g.touchPad = {notched ? iphxW - 87 : 583, d.isIPad ? 230 : d.isIPhone480 ? 123.5 : 131.5};
    g.touchPadYScale = d.isIPhone480 ? 1.16 : 1;
    g.touchModeX = notched ? iphxW - 149 : 521;
    g.barSelector = {notched ? 414.0 : 374.0, d.isIPad ? 248.0 : d.isIPhone480 ? 142.0 : 146.0};
    g.hasUpperPadBar = d.isIPad;
    g.padBarX = -iphxMargin / d.uiScale;
    g.padBarWidth = d.isWideIPad ? d.viewSize.width / d.uiScale : 667;
    g.upperPadBarY = 177.25;
    g.lowerPadBarY = notched ? 88.75 : d.isIPhone480 ? 71.25 : 86.25;
    g.lowerPadBarHeight = d.isIPhone480 ? 10 : 8;
    g.lowerPadBarWidth = notched ? 812 : g.padBarWidth;
}

void placePads(PanelGeometry& g, const DeviceClass& d) {
    for (int i = 0; i < 16; ++i) {
        const int column = i % 8;
        if (d.isIPad)
            g.pads[size_t(i)] = {43 + 82.5 * column + (column >= 4 ? 4 : 0), i < 8 ? 131.0 : 40.0};
        else if (d.isNotchedIPhone)
            g.pads[size_t(i)] = {23 + i * 44.25 + 6, 42.25};
        else
            g.pads[size_t(i)] = {23 + i * 41.5, d.isIPhone480 ? 18.0 : 40.0};
    }
    g.padYScale = d.isIPhone480 ? 1.16 : 1;
}

}  // namespace

PanelGeometry PanelGeometry::forDevice(const DeviceClass& d, float iphxW, float iphxMargin) {
    const bool tall = d.isIPad || d.isIPhone480, notched = d.isNotchedIPhone;
    PanelGeometry g{};
    g.editPageOffset = d.isIPad ? sg::Point{0, 0} : sg::Point{0, -108};
    g.mixerPageOffset = d.isIPad ? sg::Point{0, 0} : sg::Point{0, -106};
    placeEditPage(g, tall, notched);
    placePanelButtons(g, d, iphxW);
    placeTouchPadAndBars(g, d, iphxW, iphxMargin);
    placePads(g, d);
    g.partMeter = {notched ? iphxW - 10 : 655, tall ? 340.0 : 330.0};
    g.partMeterStep = 12.75;
    return g;
}

}  // namespace tonvaro
