#include "platform/midi/MidiMessageAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// System exclusive is assembled within a limit and never holds back or
// swallows the messages around it, however the stream is cut into pieces.
namespace tonvaro::midi {
namespace {

using Bytes = std::vector<uint8_t>;

struct Case {
    std::string what;
    size_t limit;
    std::vector<Bytes> pieces;
    std::vector<Bytes> messages;
};

std::vector<Bytes> assemble(MidiMessageAssembler& assembler, const std::vector<Bytes>& pieces) {
    std::vector<Bytes> out;
    for (const Bytes& piece : pieces)
        assembler.feed(piece.data(), piece.size(), 0,
                       [&](const uint8_t* bytes, size_t length, uint64_t) { out.emplace_back(bytes, bytes + length); });
    return out;
}

TEST(MidiMessageAssembler, TakesSystemExclusiveWithinItsLimitAndPassesEverythingElse) {
    const Bytes note = {0x90, 60, 100}, inquiry = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x20, 0x29, 0x23, 0xF7};
    const Case cases[] = {
        {"an unfinished message, then notes: the notes pass", 39, {{0xF0, 0x7D, 0x01, 0x02}, note, note}, {note, note}},
        {"an input that reads none drops it and keeps the note", 0, {{0xF0, 0x7D, 0x01, 0x02}, note}, {note}},
        {"a whole message within the limit", 39, {inquiry}, {inquiry}},
        {"an input that reads none, a whole message", 0, {inquiry, note}, {note}},
        {"a message cut into pieces", 39, {{0xF0, 0x7E, 0x00}, {0x06, 0x02, 0xF7}}, {{0xF0, 0x7E, 0x00, 0x06, 0x02, 0xF7}}},
        {"a message longer than the limit is dropped whole", 8, {inquiry, note}, {note}},
        {"exactly the limit", 10, {inquiry}, {inquiry}},
        {"a status byte inside ends it", 39, {{0xF0, 0x01, 0x90, 60, 100, 0xF7}}, {note}},
        {"a real-time byte inside passes at once", 39, {{0xF0, 0x01, 0xF8, 0x02, 0xF7}}, {{0xF8}, {0xF0, 0x01, 0x02, 0xF7}}},
        {"a real-time byte in a message keeps its place", 39, {{0x90, 60, 0xF8, 100}}, {{0x90, 60, 0xF8, 100}}},
        {"a note before a message in one piece leaves first", 39, {{0x90, 60, 100, 0xF0, 0x01, 0xF7}},
         {note, {0xF0, 0x01, 0xF7}}},
        {"a stray end is dropped", 39, {{0xF7}, note}, {note}},
        {"a new start ends the unfinished one", 39, {{0xF0, 0x01}, {0xF0, 0x02, 0xF7}}, {{0xF0, 0x02, 0xF7}}},
    };
    for (const Case& c : cases) {
        MidiMessageAssembler assembler(c.limit);
        EXPECT_EQ(assemble(assembler, c.pieces), c.messages) << c.what;
    }
}

TEST(MidiMessageAssembler, EndlessSystemExclusiveKeepsNothingAndCountsTheDrop) {
    MidiMessageAssembler assembler(39);
    const Bytes data(4096, 0x11);
    std::vector<Bytes> pieces = {{0xF0}};
    for (int i = 0; i < 1000; ++i) pieces.push_back(data);
    pieces.push_back({0xF7});
    pieces.push_back({0x90, 60, 100});
    EXPECT_EQ(assemble(assembler, pieces), (std::vector<Bytes>{{0x90, 60, 100}}));
    EXPECT_EQ(assembler.droppedSysEx(), 1u);
}

TEST(MidiMessageAssembler, ALostPieceDropsTheMessageItBelongedTo) {
    MidiMessageAssembler assembler(39);
    auto out = assemble(assembler, {{0xF0, 0x01}});
    assembler.interrupt();
    auto rest = assemble(assembler, {{0x02, 0xF7}, {0xF0, 0x03, 0xF7}});
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(rest, (std::vector<Bytes>{{0xF0, 0x03, 0xF7}}));
}

}  // namespace
}  // namespace tonvaro::midi
