#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/QBDSP.h"
#include "platform/rt.h"

namespace tonvaro {

// One automated parameter: a value per sequencer step. A set step holds
// (uint16)(v × 0x3fff) | 0x4000 for a value v in 0..1; 0 means "not set".
// The layout (1044 bytes) is the one copied whole between automation objects.
struct one_automation_track {
    static constexpr int32_t kMaxSteps = 512;

    int32_t parameterCode = 0;  // 0 = free track; see QBATM for the forms of the code
    bool recording = false;
    bool bypassed = false;     // playback switched off
    bool empty = true;         // no step written since the track was cleared or its recording began
    float heldValue = 0;       // value being recorded; also played when no step is set
    int32_t lastRecordedStep = -1;
    int32_t firstRecordedStep = -1;
    uint16_t steps[kMaxSteps] = {};  // bar b at b × 16 .. b × 16 + 15
};
static_assert(sizeof(one_automation_track) == 1044);

// Up to 16 automation tracks of one owner: a part (part parameters by their
// number 0..63), the pattern (pattern parameters by address) or a song
// position (every parameter by its full address, 32 bars).
//
// Code reduction: an address below 1024 given to an object that is not song
// level keeps only its low 6 bits (the part parameter's number). A code that
// names no parameter row is refused by every operation.
//
// Playback and recording run on the render thread; loading, saving, the
// clipboards, undo and the screen's edit commands on the main thread. The
// engine keeps the two apart; nothing here is locked or allocated except the
// byte export.
class QBATM {
public:
    static constexpr int32_t kTracks = 16;
    static constexpr int32_t kStepsPerBar = 16;
    static constexpr int32_t kMaxSteps = one_automation_track::kMaxSteps;
    static constexpr int32_t kPatternSteps = kStepsPerPart;  // 8 bars: part and pattern automation
    static constexpr int32_t kSongSteps = kMaxSteps;         // 32 bars: song automation
    static constexpr uint16_t kSetBit = 0x4000;
    static constexpr uint16_t kValueMask = 0x3fff;

    struct SongAutomation {};
    static constexpr SongAutomation kSongAutomation{};

    // Part automation (partIndex 0..15) or the pattern automation (-1), of
    // kPatternSteps steps. `engine` must outlive the object.
    QBATM(QBDSP* engine, int32_t partIndex);
    // A song automation: `trackLength` steps (whole bars, at most kMaxSteps)
    // whose codes are full addresses, so that it holds tracks of all parts.
    QBATM(QBDSP* engine, int32_t trackLength, SongAutomation);

    // The stored form of a value (held to 0..1) and the value of a set step.
    TONVARO_RT static uint16_t encodeStep(float value);
    TONVARO_RT static float decodeStep(uint16_t step) { return float(step & kValueMask) / float(kValueMask); }
    TONVARO_RT static bool isSet(uint16_t step) { return (step & kSetBit) != 0; }

    // The code a track keeps for a parameter address, or 0 when it names no parameter.
    TONVARO_RT int32_t trackCode(int32_t address) const;

    // Frees every track.
    TONVARO_RT void clear();
    // Copies everything but the engine back reference from `source`.
    TONVARO_RT void copyFrom(const QBATM& source);

    // Loads steps into the code's track (the first free track when none holds
    // it): trackLength steps, missing ones unset. Steps that are neither unset
    // nor a valid set value load as unset. False for a refused code or when all
    // 16 tracks are taken.
    TONVARO_RT bool loadTrack(int32_t code, std::span<const uint16_t> steps);
    // Loads one bar's 16 steps; a new track starts unset. False also for a bar
    // outside the track.
    TONVARO_RT bool loadTrack1BarOnly(int32_t code, std::span<const uint16_t> steps, int32_t bar);
    // Iterates the used tracks from `index`: gives the next one's code and
    // steps (none when the track is empty) and moves `index` past it. False,
    // code 0 and no steps when none is left.
    bool exportTrack(int32_t& code, std::span<const uint16_t>& steps, int32_t& index) const;

    // The stored byte form of a track: its steps as little-endian 16-bit values.
    static std::vector<uint8_t> stepsToBytes(std::span<const uint16_t> steps);
    // loadTrack from the byte form; a shorter block fills only the steps it
    // holds, a longer one is cut at trackLength, an odd last byte is ignored.
    bool loadTrackFromBytes(int32_t code, std::span<const uint8_t> bytes);

    // The steps of the code's track (trackLength of them), or none.
    std::span<uint16_t> getAutomationForParam(int32_t code);
    std::span<const uint16_t> getAutomationForParam(int32_t code) const;
    // Switches playback of the code's track (when not recording) off or on.
    TONVARO_RT void bypassParameter(int32_t code, bool bypassed);
    // Step editing: one value into one step of a part parameter's track.
    void writeParameterToStep(int32_t code, float value, int32_t step);

    // Tracks in use (those with a code).
    TONVARO_RT int32_t usedTrackCount() const;

    // Playback: sets the parameter of every used track that is neither
    // recording nor bypassed from its steps at a cursor (bar × 16 + step, the
    // fraction between steps). An unset step takes the last set step before
    // it on the played grid (the held value when none is set), so a value
    // holds until the next set step and glides only into a set successor.
    // A value is applied (integer parameters rounded to the nearest), and
    // its address written to the refresh ring (except the master effect
    // pad's 1027-1029), only when it changes the parameter: re-applying a
    // type would restart the object it selects.
    TONVARO_RT void playAutomationAtCursor(double cursor);

    // Recording. The values kept are held to 0..1 ("MFX On" to 0 or 1).
    // Starts recording the code's parameter, taking a free track when none
    // holds it; false for a refused code or when all 16 tracks are taken.
    TONVARO_RT bool beginRecord(int32_t code, float value);
    // A new value of a recorded parameter: the value kept, or `value`
    // unchanged when the code is not being recorded.
    TONVARO_RT float registerParameter(int32_t code, float value);
    // Writes the held values of the recording tracks into a step. In replace
    // recording outside song mode, coming back to a track's first recorded
    // step ends all recording instead and posts "stopRecording" to the panel.
    TONVARO_RT void recordStep(int32_t step);
    // Ends recording the code's parameter; its last recorded step takes the
    // closing value.
    TONVARO_RT void endRecordWithClosingValue(int32_t code, float value);
    // Ends every recording.
    TONVARO_RT void stopRecord();
    // Continues the recordings in progress of `other` here (song automation
    // carried into the next song position) and sets their parameters to the
    // values held.
    TONVARO_RT void fetchRecordingSessionFrom(const QBATM& other);

    // Bar edits on every used track: copy bar `from` to bar `to`; copy one
    // bar over every other bar of the pattern; rotate by one step (direction
    // < 0 left, > 0 right) over the pattern's bars, keeping values on the
    // steps the owner plays.
    void copyBar(int32_t from, int32_t to);
    void cloneBar(int32_t bar);
    void shiftTrack(int32_t direction);

    one_automation_track tracks[kTracks];
    int32_t partIndex = 0;      // owning part 0..15; -1 pattern automation; 0 song automation
    int32_t recorderCount = 0;  // tracks being recorded
    int32_t trackLength = kPatternSteps;
    bool songLevel = false;     // codes are full addresses
    int32_t songIndex = -1;     // the song and song-list entry held (song automation), -1 none
    int32_t songEntry = -1;
    QBDSP* engine = nullptr;

private:
    int32_t trackBars() const { return trackLength / kStepsPerBar; }
    // The grid playback follows: bars of the pattern (the whole track for song
    // automation) and steps played per bar (the owning part's last step for a
    // part automation, the pattern's steps per bar otherwise).
    TONVARO_RT int32_t gridBars() const;
    TONVARO_RT int32_t gridStepsPerBar() const;

    TONVARO_RT one_automation_track* findTrack(int32_t code);
    TONVARO_RT const one_automation_track* findTrack(int32_t code) const;
    // The code's track, or a free track made ready for it; null when all are taken.
    TONVARO_RT one_automation_track* findOrTakeTrack(int32_t code);
    void markLoaded(one_automation_track& track);

    // The engine address a track's code plays: the owning part's own
    // parameter for a part parameter number of a part automation.
    TONVARO_RT int32_t parameterAddress(int32_t code) const;
    TONVARO_RT void applyValue(int32_t code, float value);
    TONVARO_RT void writeRecordedStep(one_automation_track& track, int32_t step);
    TONVARO_RT bool replaceRecording() const;
};

}  // namespace tonvaro
