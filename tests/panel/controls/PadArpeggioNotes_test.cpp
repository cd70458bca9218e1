/*
 * Checks which notes the held pads hand to the arpeggiator. The function under test reads the pad
 * mode and the pads from a small fake panel, passes the notes through the callbacks in
 * PadArpeggioNotes, and writes to the arpeggiator of a real QBDSP. Its result is read back from
 * the arpeggiator's held list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/render/QBARP.h"
#include "panel/controls/PadArpeggioNotes.h"

namespace tonvaro {
namespace {

struct FakePad {
    bool held = false;
    std::array<int32_t, 4> playingNote{-1, -1, -1, -1};
    bool pressed() const { return held; }
};

struct FakePanel {
    int mode = 0;
    std::array<std::shared_ptr<FakePad>, 16> pads{};
    FakePanel() {
        // Each slot needs its own object: the array starts with null pointers. pad() returns a
        // pointer to the same object, so a test can set held directly.
        for (auto& p : pads) p = std::make_shared<FakePad>();
    }
    int padMode() const { return mode; }
    std::shared_ptr<FakePad> pad(int i) const { return pads[size_t(i)]; }
};

// The braces choose the iterator-range constructor, so entries from heldCount on are left out.
std::vector<int32_t> held(const QBARP& arp) { return {arp.heldNotes, arp.heldNotes + arp.heldCount}; }

int32_t clampToMidi(int32_t note) { return std::clamp(note, 0, 127); }

TEST(PadArpeggioNotes, KeyboardModeHoldsEveryHeldPadsKey) {
    auto engine = std::make_unique<QBDSP>();
    QBARP& arp = *engine->Arpeggiator;
    arp.addNote(40);
    FakePanel panel;
    panel.mode = 3;
    panel.pads[2]->held = panel.pads[7]->held = true;
    // The key callback gives 50 + pad, so pads 2 and 7 become 52 and 57, and the earlier 40 must
    // be gone.
    const PadArpeggioNotes notes{[](int pad) { return 50 + pad; }, [](int32_t note) { return note; }, false};
    holdPadNotesForArpeggio(panel, *engine, arp, 0, notes);
    EXPECT_EQ(held(arp), (std::vector<int32_t>{52, 57})) << "the notes held before are replaced";
}

TEST(PadArpeggioNotes, ChordModeTakesTheFirstHeldPadsChord) {
    auto engine = std::make_unique<QBDSP>();
    QBARP& arp = *engine->Arpeggiator;
    FakePanel panel;
    panel.mode = 5;
    panel.pads[1]->held = panel.pads[4]->held = true;
    panel.pads[1]->playingNote = {60, 64, 67, -1};
    panel.pads[4]->playingNote = {70, 74, 77, 81};
    // The last argument is true here, so the -1 in pad 1's chord is dropped before clampToMidi
    // could turn it into 0.
    const PadArpeggioNotes skipping{[](int) { return 0; }, clampToMidi, true};
    holdPadNotesForArpeggio(panel, *engine, arp, 0, skipping);
    EXPECT_EQ(held(arp), (std::vector<int32_t>{60, 64, 67})) << "the unused entry is no note 0";

    // With false, the same -1 is clamped to 0 and held as a note, listed ahead of 60 although it
    // was the chord's last entry.
    const PadArpeggioNotes keeping{[](int) { return 0; }, clampToMidi, false};
    holdPadNotesForArpeggio(panel, *engine, arp, 0, keeping);
    EXPECT_EQ(held(arp), (std::vector<int32_t>{0, 60, 64, 67}));
}

TEST(PadArpeggioNotes, NoHeldPadKeepsTheNotes) {
    auto engine = std::make_unique<QBDSP>();
    QBARP& arp = *engine->Arpeggiator;
    arp.addNote(40);
    arp.commitNewNotes();
    FakePanel panel;
    // The callback would give 50 if any pad counted, so an unchanged 40 shows that none did.
    for (int mode : {1, 3, 5}) {
        panel.mode = mode;
        const PadArpeggioNotes notes{[](int) { return 50; }, [](int32_t note) { return note; }, false};
        holdPadNotesForArpeggio(panel, *engine, arp, 0, notes);
        EXPECT_EQ(held(arp), (std::vector<int32_t>{40})) << "pad mode " << mode;
    }
}

}  // namespace
}  // namespace tonvaro
