#pragma once

#include "tools/sheetgen/Frame.h"

// Each widget family adds the frames it draws; the sheets are made of families
// (see Sheets.cpp).
namespace tonvaro::sheetgen {

void addBasicFrames(FrameList& frames);         // solid square, scroll-bar knob
void addKnobFrames(FrameList& frames);          // plates, caps, pointers, shadow
void addRingFrames(FrameList& frames);          // the knob's value ring
void addFaderFrames(FrameList& frames);         // groove, handle, mixer scales
void addButtonFrames(FrameList& frames);        // button faces in both skins
void addPadFrames(FrameList& frames);           // drum pads, white pads, LEDs, numbers
void addTouchPadFrames(FrameList& frames);      // XY pad surface, bezel, speaker
void addBarSelectorFrames(FrameList& frames);   // LCD, digits, captions, marks
void addPanelIconFrames(FrameList& frames);     // transport and navigation icons
void addScreenIconFrames(FrameList& frames);    // mute, lock, folder, stroke pictures
void addPanelBackgroundFrames(FrameList& frames);  // panel textures and title
void addAppWidgetFrames(FrameList& frames);     // the app's pad glow, scroll cursor, list outline

}  // namespace tonvaro::sheetgen
