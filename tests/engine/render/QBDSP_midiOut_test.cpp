/*
 * Checks how outgoing notes are packed and queued for the host. A send call writes one entry
 * holding the three MIDI bytes in a single integer, an absolute sample time and an output number,
 * and marks it with `on`. The hand-over to the host clears that mark, which makes the entry
 * available again, so the queue needs no allocation and has a fixed capacity.
 */
#include <gtest/gtest.h>

#include "engine/core/QBDSP.h"
#include "tests/engine/render/NoteTestEngine.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

using test::makeNoteEngine;

TEST(MidiOut, NotesAreQueuedAsThreeBytesAtTheSpanTime) {
    auto e = makeNoteEngine();
    e->currentSampleTime = 48000;
    struct Case {
        const char* name;
        bool on;
        int note, velocity, channel;
        uint32_t expectedData;
    };
    // Status sits in the lowest byte, then key, then velocity. The first case packs 0x93, 60 and
    // 100 into 0x643C93.
    const Case cases[] = {
        {"note on", true, 60, 100, 3, 0x93 | 60 << 8 | 100 << 16},
        {"note off", false, 60, 64, 15, 0x8F | 60 << 8 | 64 << 16},
        {"slice bits stay out of the velocity byte", true, 60 | 5 << 8, 100, 0, 0x90 | 60 << 8 | 100 << 16},
        {"reverse flags stay out of the velocity", true, 60, 0x200 | 90, 0, 0x90 | 60 << 8 | 90 << 16},
        {"velocity held to MIDI range", true, 60, 127 + 50, 0, 0x90 | 60 << 8 | 127 << 16},
        {"negative velocity", false, 60, -3, 0, 0x80 | 60 << 8},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.on)
            e->sendMidiNoteOnAU(c.note, c.velocity, c.channel, 7, 25);
        else
            e->sendMidiNoteOffAU(c.note, c.velocity, c.channel, 7, 25);
        const one_outEventArray& entry = e->outEvents[index++];
        EXPECT_EQ(entry.on, 1);
        EXPECT_EQ(entry.data, c.expectedData);
        // The entry stores an absolute time: the span starts at 48000 and the note lies 25 frames
        // into it.
        EXPECT_EQ(entry.time, 48025);
        EXPECT_EQ(entry.cable, 7);
        EXPECT_EQ(e->outEventsHeapSize, index);
    }
}

TEST(MidiOut, FreeEntriesAreReusedAndAFullQueueDrops) {
    auto e = makeNoteEngine();
    test::AllocationCounter allocations;
    // The queue has 256 entries, so of 300 notes those with offsets 0 to 255 stay and 256 to 299
    // are lost.
    for (int i = 0; i < 300; ++i) e->sendMidiNoteOnAU(60, 100, 0, 0, i);
    EXPECT_EQ(allocations.count(), 0u);
    EXPECT_EQ(e->outEventsHeapSize, 256);
    EXPECT_EQ(e->outEvents[255].time, 255);  // the last 44 were dropped

    // Clearing `on` frees an entry in the middle of a full queue, and the next note must land
    // exactly there.
    e->outEvents[10].on = 0;  // sent by the host hand-over
    e->sendMidiNoteOffAU(61, 0, 0, 0, 999);
    EXPECT_EQ(e->outEvents[10].time, 999);

    auto silent = makeNoteEngine();
    silent->_auMidiOutBlock = nullptr;  // a host without MIDI output
    silent->sendMidiNoteOnAU(60, 100, 0, 0, 0);
    EXPECT_EQ(silent->outEventsHeapSize, 0);
    EXPECT_EQ(silent->outEvents[0].on, 0);
}

}  // namespace
}  // namespace tonvaro
