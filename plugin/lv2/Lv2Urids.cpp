/*
 * Asks the host's map for one integer id per URI in the constructor, so that saving and restoring
 * state can pass and compare plain numbers instead of strings.
 */
#include "plugin/lv2/Lv2Urids.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include "plugin/lv2/Lv2PortLayout.h"

namespace tonvaro::lv2 {

Lv2Urids::Lv2Urids(const LV2_URID_Map& map) {
    auto m = [&map](const char* uri) { return map.map(map.handle, uri); };
    atomSequence = m(LV2_ATOM__Sequence);
    atomObject = m(LV2_ATOM__Object);
    atomBlank = m(LV2_ATOM__Blank);
    atomFrameTime = m(LV2_ATOM__frameTime);
    atomFloat = m(LV2_ATOM__Float);
    atomDouble = m(LV2_ATOM__Double);
    atomInt = m(LV2_ATOM__Int);
    atomLong = m(LV2_ATOM__Long);
    atomString = m(LV2_ATOM__String);
    midiEvent = m(LV2_MIDI__MidiEvent);
    timePosition = m(LV2_TIME__Position);
    timeBar = m(LV2_TIME__bar);
    timeBarBeat = m(LV2_TIME__barBeat);
    timeBeatsPerBar = m(LV2_TIME__beatsPerBar);
    timeBeatUnit = m(LV2_TIME__beatUnit);
    timeBeatsPerMinute = m(LV2_TIME__beatsPerMinute);
    timeSpeed = m(LV2_TIME__speed);
    timeFrame = m(LV2_TIME__frame);
    // Saved state is keyed by this id: save stores under it and restore asks for it, so with a
    // different URI restore would find no property in existing sessions.
    unitState = m(kUnitStateKey);
}

}  // namespace tonvaro::lv2
