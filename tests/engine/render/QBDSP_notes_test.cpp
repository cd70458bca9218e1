/*
 * Checks the life of a voice from note-on to its end. A note-on puts the key on its part's stack,
 * takes a free voice record and may fade, cut or choke other voices; a note-off takes the key off
 * the stack and either schedules an end or, on a monophonic part, returns to a key still held. The
 * tests call these steps directly or through the message queue and then read the voice records,
 * since no audio is rendered. Stages that the renderer would normally set are written by hand.
 * Later tests cover pattern switches, the status shown to the pads and freedom from allocation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "engine/render/QBHAAS.h"
#include "engine/render/QBIFX.h"
#include "engine/store/SampleCache.h"
#include "tests/engine/render/NoteTestEngine.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

using test::makeNoteEngine;
using test::startedVoices;

// Gate stages read from ampEnv.ADSR. A voice chosen for stealing moves from open to fade requested
// at once; the fade itself is left to the renderer.
constexpr int kGateOpen = 2, kGateFadeRequested = 32;
// Kinds of scheduled end read from noteEndType, where 0 means that no end has been scheduled.
constexpr int kEndRelease = 1, kEndQuickFade = 2;

// Lets a started voice look as if the renderer had begun it.
void beginSounding(QBDSP& engine) {
    // A retriggered key leaves voices alone that have not begun, so tests that expect a cut must
    // call this first.
    for (one_voice& voice : engine.tavVoice)
        if (voice.on) voice.sampleStartOffset = 0;
}

// Notes held on a part, oldest first.
std::vector<int> held(const QBDSP& engine, int part) {
    std::vector<int> keys;
    for (int i = 0; i < engine.noteStack[part].size(); ++i) keys.push_back(engine.noteStack[part][i]);
    return keys;
}

TEST(VoiceAllocation, TakesTheLowestFreeRecordAndMarksThePart) {
    auto e = makeNoteEngine();
    e->tavVoice[0].armed = true;  // reserved elsewhere
    // The return value is the index of the record taken. Record 0 is armed though not on, and that
    // alone must keep it from being chosen.
    EXPECT_EQ(e->internalNoteON(60, 100, 0, 9), 1);
    EXPECT_EQ(e->internalNoteON(62, 100, 0, 4), 2);
    // The mask has one bit per part, here bits 9 and 4, and collects parts across calls.
    EXPECT_EQ(e->patternParams.playMask, (1u << 9) | (1u << 4));
    EXPECT_EQ(held(*e, 9), (std::vector<int>{60}));

    for (one_voice& voice : e->tavVoice) voice.armed = true;
    EXPECT_EQ(e->internalNoteON(64, 100, 0, 9), -1);  // no free record
    EXPECT_EQ(held(*e, 9), (std::vector<int>{60, 64}));  // the key is still held
}

TEST(VoiceAllocation, FifthNoteOfAPartFadesTheOldest) {
    auto e = makeNoteEngine();
    // A part may sound four voices. The note with i = 4 exceeds that, so the voice of key 60 has
    // to give way.
    for (int i = 0; i < 5; ++i) e->internalNoteON(60 + i, 100, 100 * i, 0);
    const auto voices = startedVoices(*e);
    ASSERT_EQ(voices.size(), 5u);
    EXPECT_EQ(voices[0]->ampEnv.ADSR, kGateFadeRequested);
    // The end is placed on the voice's own start, so no later scheduled end can keep it going.
    EXPECT_EQ(voices[0]->noteEndOffset, voices[0]->noteStartOffset);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(voices[i]->ampEnv.ADSR, kGateOpen) << i;
}

TEST(VoiceAllocation, StealingPrefersReleasedVoicesUnderAnEnvelope) {
    struct Case {
        const char* name;
        int ampEG;
        int releasingVoice;  // which of the four (by age) is in its ADSR release
        int expectedVictim;
    };
    // Voices are numbered by age. With ampEG set, a voice in release is taken before older ones;
    // with ampEG clear, the ADSR stage says nothing about what is heard, so age alone decides.
    const Case cases[] = {
        {"oldest when none releases", 1, -1, 0},
        {"oldest releasing under an envelope", 1, 2, 2},
        {"release ignored without an envelope", 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = makeNoteEngine();
        e->partRecord(5).ampEG = c.ampEG;
        for (int i = 0; i < 4; ++i) e->internalNoteON(60 + i, 100, 0, 5);
        auto voices = startedVoices(*e);
        // Stage 4 of the ADSR envelope is its release. It is written by hand because no rendering
        // moves the envelope on.
        if (c.releasingVoice >= 0) voices[c.releasingVoice]->adsrEnv.ADSR = 4;
        e->internalNoteON(70, 100, 0, 5);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(voices[i]->ampEnv.ADSR, i == c.expectedVictim ? kGateFadeRequested : kGateOpen) << i;
    }
}

TEST(VoiceAllocation, EngineWideLimitAndRefusal) {
    auto e = makeNoteEngine();
    // A low limit lets six notes on six different parts reach it without the four-voice limit of a
    // part coming into play.
    e->kPOLYPHONY = 6;
    for (int p = 0; p < 6; ++p) e->internalNoteON(60, 100, 0, p);
    const auto first = startedVoices(*e);
    e->internalNoteON(60, 100, 0, 8);  // the seventh active voice: the oldest overall fades
    EXPECT_EQ(first[0]->ampEnv.ADSR, kGateFadeRequested);
    EXPECT_EQ(first[1]->ampEnv.ADSR, kGateOpen);

    // More than kPOLYPHONY + 6 records on (fading ones included): refused.
    for (one_voice& voice : e->tavVoice) voice.on = voice.armed = false;
    // The ceiling is 6 + 6 = 12 records, and 13 exceed it. They count although they are fading,
    // and being on part 15 they have nothing to do with part 3's own limit.
    for (int i = 0; i < 13; ++i) {
        one_voice& voice = e->tavVoice[i];
        voice.on = voice.armed = true;
        voice.ampEnv.ADSR = 8;  // fading out, so not stealable
        voice.part = 15;
    }
    EXPECT_EQ(e->internalNoteON(60, 100, 0, 3), -1);
    // Freeing one record brings the count down to 12, which is accepted again, and the new note
    // takes the freed record 0.
    e->tavVoice[0].on = e->tavVoice[0].armed = false;
    EXPECT_EQ(e->internalNoteON(60, 100, 0, 3), 0);
}

TEST(VoiceAllocation, RetriggeredKeyCutsItsSoundingVoice) {
    auto e = makeNoteEngine();
    e->internalNoteON(60, 100, 0, 0);
    e->internalNoteON(60, 100, 200, 0);  // not yet begun: both stay
    auto voices = startedVoices(*e);
    EXPECT_EQ(voices[0]->noteEndOffset, -1);
    beginSounding(*e);
    e->internalNoteON(60, 100, 300, 0);
    // Both earlier voices of key 60 are cut at the start of the new one, not just the latest.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(voices[i]->noteEndType, kEndQuickFade) << i;
        EXPECT_EQ(voices[i]->noteEndOffset, 300) << i;
    }
}

TEST(MonoParts, LastNotePriorityBySource) {
    struct Case {
        const char* name;
        int partType;
        bool retriggers;
    };
    const Case cases[] = {
        {"synthesis", 0, true},
        {"instrument", 0x8003, true},
        {"factory sample keeps playing", 0x105, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = makeNoteEngine();
        one_part_param& part = e->partRecord(2);
        part.polyphonic = 0;
        part.partType = c.partType;
        e->internalNoteON(60, 90, 0, 2);
        // On a monophonic part the new key ends the sounding voice at its own start, frame 100,
        // while key 60 stays on the stack underneath.
        e->internalNoteON(64, 90, 100, 2);
        auto voices = startedVoices(*e);
        ASSERT_EQ(voices.size(), 2u);
        EXPECT_EQ(voices[0]->noteEndType, kEndQuickFade);  // 60 gave way to 64
        EXPECT_EQ(voices[0]->noteEndOffset, 100);

        // Releasing the top key uncovers 60, which is still held. Synthesis and instrument parts
        // start it again at frame 500.
        e->internalNoteOFF(64, 70, 500, 2);
        voices = startedVoices(*e);
        EXPECT_EQ(held(*e, 2), (std::vector<int>{60}));
        if (c.retriggers) {
            ASSERT_EQ(voices.size(), 3u);
            EXPECT_EQ(voices[1]->noteEndType, kEndQuickFade);
            EXPECT_EQ(voices[1]->noteEndOffset, 500);
            EXPECT_EQ(voices[2]->note, 60);
            EXPECT_EQ(voices[2]->velocity, 70);  // the note-off's velocity
            EXPECT_EQ(voices[2]->noteStartOffset, 500);
        } else {
            ASSERT_EQ(voices.size(), 2u);
            // The factory sample gets no new voice and no end either, so the voice of key 64 plays
            // on although its key is up.
            EXPECT_EQ(voices[1]->noteEndType, 0);
        }
    }
}

TEST(MonoParts, RetriggerAfterANoteOffWithoutVelocityStillSounds) {
    auto e = makeNoteEngine();
    e->partRecord(0).polyphonic = 0;
    e->internalNoteON(60, 90, 0, 0);
    e->internalNoteON(64, 90, 0, 0);
    // The retrigger takes its velocity from the note-off, which is 0 here. Passed on unchanged to
    // a note-on, 0 would mean the end of the note, so 60 must still start with an audible volume.
    e->internalNoteOFF(64, 0, 0, 0);
    const auto voices = startedVoices(*e);
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_EQ(voices[2]->note, 60);
    EXPECT_GT(voices[2]->volume, 0.0f);
}

TEST(MonoParts, LastReleaseEndsByReleaseOrFade) {
    struct Case {
        const char* name;
        int ampEG, loop, partType, editKnobs;
        int expectedEnd;
    };
    // Without an amplitude envelope the voice is faded unless the sound is meant to play to its
    // end: loop mode 2, or a factory sample without edit knobs. Those get a plain release, as does
    // any part under an envelope.
    const Case cases[] = {
        {"amplitude envelope releases", 1, 0, 0, 0, kEndRelease},
        {"no envelope fades", 0, 0, 0, 0, kEndQuickFade},
        {"loop mode 2 plays out", 0, 2, 0xFFFF, 0, kEndRelease},
        {"factory sample plays out", 0, 0, 0x105, 0, kEndRelease},
        {"factory sample with edit knobs fades", 0, 0, 0x105, 1, kEndQuickFade},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = makeNoteEngine();
        one_part_param& part = e->partRecord(1);
        part.polyphonic = 0;
        part.ampEG = c.ampEG;
        part.loop = c.loop;
        part.partType = c.partType;
        part.editKnobsMode = c.editKnobs;
        one_cached_sample sample;
        sample.length = 100;
        // Only the 0xFFFF case reads a sample of its own, so it is given this short local one.
        if (c.partType == 0xFFFF) part.sample = &sample;
        e->internalNoteON(60, 100, 40, 1);
        // The note-off lies at frame 10, before the note's start at 40, so the end has to be moved
        // up to 40.
        e->internalNoteOFF(60, 100, 10, 1);
        const auto voices = startedVoices(*e);
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_EQ(voices[0]->noteEndType, c.expectedEnd);
        EXPECT_EQ(voices[0]->noteEndOffset, 40);  // never before the start
        EXPECT_TRUE(held(*e, 1).empty());

        // The renderer's request when the envelope has run out, under the same rule.
        one_voice& voice = *voices[0];
        // Clears the end scheduled by the note-off, so that putVoiceInRelease decides on a voice
        // without one.
        voice.noteEndType = 0;
        e->putVoiceInRelease(voice);
        // Under the fade rule the gate is asked to close, while a release leaves it open for the
        // sound to run out.
        EXPECT_EQ(voice.ampEnv.ADSR, c.expectedEnd == kEndQuickFade ? kGateFadeRequested : kGateOpen);
    }
}

TEST(ExclusiveGroups, ANoteChokesTheOtherPartsOfItsGroup) {
    auto e = makeNoteEngine();
    e->partRecord(2).exclusiveGroup = 1;
    e->partRecord(5).exclusiveGroup = 1;
    e->partRecord(7).exclusiveGroup = 2;
    e->internalNoteON(60, 100, 0, 2);
    e->internalNoteON(60, 100, 500, 2);  // starts after the choke below
    e->internalNoteON(60, 100, 0, 7);
    // Taken before the choking note starts, so the list holds only the three older voices in the
    // order they were played.
    const auto before = startedVoices(*e);
    // Part 5 shares group 1 with part 2. Both voices of part 2 are cut at frame 300, but the one
    // starting at 500 may only end at 500.
    e->internalNoteON(62, 100, 300, 5);
    EXPECT_EQ(before[0]->noteEndType, kEndQuickFade);
    EXPECT_EQ(before[0]->noteEndOffset, 300);
    EXPECT_EQ(before[1]->noteEndOffset, 500);  // not before its own start
    EXPECT_EQ(before[2]->noteEndType, 0);      // another group
    EXPECT_EQ(startedVoices(*e).back()->noteEndType, 0);  // the new note itself
}

TEST(NoteEnds, ScheduledNeverBeforeTheStartAndFadesOnlyMoveEarlier) {
    auto e = makeNoteEngine();
    // The start at frame 1000 is the lower bound for every end the steps below try to set.
    e->internalNoteON(60, 100, 1000, 3);
    one_voice& voice = *startedVoices(*e)[0];
    struct Step {
        const char* name;
        void (*act)(QBDSP&);
        int expectedType, expectedOffset;
    };
    // The offset moves 1000, 1000, 3000, 3000, 1500, 1000, 1000. A fade overrides a release even
    // when it lies later, but among fades only an earlier one wins, and 0 is raised to the start
    // at 1000.
    const Step steps[] = {
        {"release before the start waits for it", [](QBDSP& q) { q.stopVoiceWithNote(60, 200, 3); }, kEndRelease, 1000},
        {"a second release is ignored", [](QBDSP& q) { q.stopVoiceWithNote(60, 5000, 3); }, kEndRelease, 1000},
        {"a fade replaces a release", [](QBDSP& q) { q.stopVoiceWithNoteFast(60, 3000, 3); }, kEndQuickFade, 3000},
        {"a later fade does not move it", [](QBDSP& q) { q.allVoicesOff(3, 4000); }, kEndQuickFade, 3000},
        {"an earlier fade does", [](QBDSP& q) { q.allVoicesOff(3, 1500); }, kEndQuickFade, 1500},
        {"but not before the start", [](QBDSP& q) { q.allVoicesOff(3, 0); }, kEndQuickFade, 1000},
        {"other keys and parts are left", [](QBDSP& q) {
             q.stopVoiceWithNoteFast(61, 0, 3);
             q.allVoicesOff(4, 0);
         }, kEndQuickFade, 1000},
    };
    // The steps act on one and the same voice, each building on the end left by the one before, so
    // their order matters.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act(*e);
        EXPECT_EQ(voice.noteEndType, s.expectedType);
        EXPECT_EQ(voice.noteEndOffset, s.expectedOffset);
    }
}

TEST(NoteOff, PolyphonicReleasesOnlyItsKeyAndUnheldKeysAreIgnored) {
    auto e = makeNoteEngine();
    e->internalNoteON(60, 100, 0, 0);
    e->internalNoteON(64, 100, 0, 0);
    e->internalNoteOFF(67, 100, 10, 0);   // not held
    e->internalNoteOFF(60, 100, 10, 0);
    e->internalNoteOFF(60, 100, 20, 0);   // no longer held
    e->internalNoteON(-1, 100, 0, 0);     // negative keys are ignored
    e->internalNoteON(60, 100, 0, 16);    // so are parts outside 0..15
    const auto voices = startedVoices(*e);
    // Only the two valid notes made voices; the negative key and part 16 started nothing.
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0]->noteEndType, kEndRelease);
    EXPECT_EQ(voices[0]->noteEndOffset, 10);
    // Key 64 is untouched by the release of 60 and by the note-off for 67, which was never held.
    EXPECT_EQ(voices[1]->noteEndType, 0);
    EXPECT_EQ(held(*e, 0), (std::vector<int>{64}));

    e->internalNoteON(64, 0, 30, 0);  // velocity 0 ends the note
    EXPECT_EQ(voices[1]->noteEndOffset, 30);
    EXPECT_TRUE(held(*e, 0).empty());
}

TEST(NoteMessages, QueueReachesNotesAndEchoesTheInstrumentsOwn) {
    auto e = makeNoteEngine();
    e->currentSampleTime = 1000;
    // The slice number sits above the low eight bits of the key, so this is key 60 with slice 2.
    e->safeMidiNoteOn(60 | 2 << 8, 100, 64, true, 3, 0);  // a pad, slice 2
    e->safeMidiNoteOn(62, 90, 0, true, 3, 2);              // MIDI input: not echoed
    e->safeMidiNoteOn(64, 90, 0, true, 16, 0);             // no such part
    // The safe calls only queue messages; nothing reaches the voices or the MIDI output before
    // this call.
    e->dequeueMessages();
    auto voices = startedVoices(*e);
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0]->note, 60 | 2 << 8);
    EXPECT_EQ(voices[0]->noteStartOffset, 64);
    // The voice keeps the slice bits, but the MIDI message carries only key 60. Its time is the
    // span start 1000 plus the offset 64.
    EXPECT_EQ(test::takeMidi(*e), (std::vector<test::MidiOut>{{1064, 0x93, 60, 100, 3}}));

    // The key must be given with its slice bits again, since the stack and the voice hold the
    // combined value.
    e->safeMidiNoteOff(60 | 2 << 8, 50, 80, true, 3, 0);
    e->dequeueMessages();
    EXPECT_EQ(voices[0]->noteEndOffset, 80);
    EXPECT_EQ(test::takeMidi(*e), (std::vector<test::MidiOut>{{1080, 0x83, 60, 50, 3}}));

    e->safeAllNotesOff(3);
    e->dequeueMessages();
    EXPECT_EQ(voices[1]->noteEndType, kEndQuickFade);
    EXPECT_EQ(voices[1]->noteEndOffset, 0);
    EXPECT_TRUE(held(*e, 3).empty());

    e->partRecord(5).muted = 1;
    e->midiNoteON(60, 100, 0, 5, 2);  // MIDI input on a muted part is ignored
    e->midiNoteON(61, 100, 0, 5, 0);  // the instrument's own pads still play it
    EXPECT_EQ(held(*e, 5), (std::vector<int>{61}));
}

TEST(PatternSwitch, PartsThatSoundAlikeKeepTheirVoicesAndEffects) {
    auto e = makeNoteEngine();
    // partRecord(p, 1) is the part's record in the next pattern. Both records get the same effect
    // settings, so the three parts start out alike and differ only by the two changes made below.
    for (int p : {0, 1, 2}) {
        one_part_param& next = e->partRecord(p, 1);
        next.ifxON = e->partRecord(p).ifxON = 1;
        next.haasdelay = e->partRecord(p).haasdelay = 10;
        e->internalNoteON(60, 100, 0, p);
    }
    e->partRecord(1, 1).filterType = 3;  // part 1 sounds different in the next pattern
    e->partRecord(2, 1).ifxType = 5;     // part 2 has another insert effect there
    // Remembers the running effect objects, because keeping the sound means handing over these
    // very objects and not equal ones.
    QBIFX* const runningEffect = e->partRecord(0).insertFX;
    QBHAAS* const runningHaas = e->partRecord(0).haasFX;

    e->smartAllSoundsOff();
    const one_voice& kept = e->tavVoice[0];
    EXPECT_TRUE(kept.on);
    // The voice must now read its settings from the next pattern's record, or later edits there
    // would not reach the sound still playing.
    EXPECT_EQ(kept.partParam, &e->partRecord(0, 1));
    EXPECT_EQ(e->partRecord(0, 1).insertFX, runningEffect);
    EXPECT_EQ(e->partRecord(0, 1).haasFX, runningHaas);
    EXPECT_EQ(held(*e, 0), (std::vector<int>{60}));
    // Voices were started in part order, so record p belongs to part p. Both flags must be cleared
    // before a record counts as free.
    for (int p : {1, 2}) {
        EXPECT_FALSE(e->tavVoice[p].on) << p;
        EXPECT_FALSE(e->tavVoice[p].armed) << p;
        EXPECT_TRUE(held(*e, p).empty()) << p;
    }
}

TEST(PatternSwitch, RecentSoundsOffDropsOnlyUnrenderedVoices) {
    auto e = makeNoteEngine();
    e->internalNoteON(60, 100, 0, 4);
    // Marks the first voice as already taken up by the renderer; the second stays unregistered and
    // is the only one to be dropped.
    e->tavVoice[0].start_registered = true;
    e->internalNoteON(62, 100, 900, 4);
    e->allRecentSoundsOff(4);
    EXPECT_TRUE(e->tavVoice[0].on);
    EXPECT_FALSE(e->tavVoice[1].on);
    EXPECT_FALSE(e->tavVoice[1].armed);
    // The stack is emptied for the whole part, even though the first voice goes on sounding.
    EXPECT_TRUE(held(*e, 4).empty());
}

TEST(VoiceStatus, WhatThePadsSee) {
    auto e = makeNoteEngine();
    one_cached_sample sample;
    e->partRecord(6).sample = &sample;
    e->internalNoteON(60 | 3 << 8, 100, 0, 6);
    one_voice& voice = e->tavVoice[0];
    struct Case {
        const char* name;
        int ampEG, adsrStage, gateStage;
        bool sounds;
    };
    // Without an envelope the gate stage decides, so a fading gate counts as silent. With one the
    // ADSR stage decides: attack counts as sounding even though the gate is at 8, and release
    // counts as silent even though the gate is open.
    const Case cases[] = {
        {"open gate", 0, 1, 2, true},
        {"fading gate", 0, 1, 8, false},
        {"attack under an envelope", 1, 1, 8, true},
        {"decay under an envelope", 1, 2, 2, true},
        {"release under an envelope", 1, 4, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e->partRecord(6).ampEG = c.ampEG;
        voice.adsrEnv.ADSR = c.adsrStage;
        voice.ampEnv.ADSR = c.gateStage;
        // The queries below read a published snapshot, so stages changed above become visible only
        // after this call.
        e->publishPlayState();
        EXPECT_EQ(e->isPartSounds(6), c.sounds);
        EXPECT_EQ(e->isNoteSounds(60 | 3 << 8, 6), c.sounds);
        EXPECT_EQ(e->isSliceSounds(3, 6), c.sounds);
    }
    EXPECT_FALSE(e->isPartSounds(7));
    // The sounding key is 60 | 3 << 8, which is 828. Plain 60 is a different key, and slice 0 a
    // different slice.
    EXPECT_FALSE(e->isNoteSounds(60, 6));
    EXPECT_FALSE(e->isSliceSounds(0, 6));
    // The last case left the voice in release. The pads treat it as silent, yet its sample still
    // counts as in use and the voice as busy.
    EXPECT_TRUE(e->isSampleSounds(&sample));
    EXPECT_FALSE(e->isSampleSounds(nullptr));
    EXPECT_EQ(e->voicesBusy(), 1);
}

TEST(VoiceStatus, WavetableAndSampleCursors) {
    auto e = makeNoteEngine();
    // -1 means there is no position to show, which keeps it apart from a real position of 0.
    EXPECT_EQ(e->getPartWavepos(2), -1.0f);
    EXPECT_EQ(e->getSamplePlayCursorForPart(2), -1.0f);
    e->internalNoteON(60, 100, 0, 2);
    one_voice& voice = e->tavVoice[0];
    EXPECT_EQ(e->getPartWavepos(2), -1.0f);  // no wavetable
    // A wave count above zero marks the voice as a wavetable voice, and its position is then read
    // from fXFM_BP.LP.
    voice.pcm.waves = 8;
    voice.fXFM_BP.LP = 3.25f;
    EXPECT_EQ(e->getPartWavepos(2), 3.25f);
    const int16_t frames[4] = {};
    voice.pcm.data = frames;
    voice.pcm.sampleStart = 100;
    voice.pcm.sampleEnd = 300;
    // The cursor is the share of the region already played: (150 - 100) / (300 - 100) = 0.25.
    voice.pcm.pos = 150;
    EXPECT_EQ(e->getSamplePlayCursorForPart(2), 0.25f);
    voice.pcm.sampleEnd = 100;  // an empty region does not divide by zero
    EXPECT_EQ(e->getSamplePlayCursorForPart(2), 0.0f);
}

TEST(VoiceAllocation, NoteOperationsAllocateNothing) {
    auto e = makeNoteEngine();
    // A monophonic part and an exclusive group bring retriggering and choking into the measured
    // calls. Six keys per part also exceed the four-voice limit, so stealing runs as well.
    e->partRecord(1).polyphonic = 0;
    e->partRecord(2).exclusiveGroup = e->partRecord(3).exclusiveGroup = 1;
    test::AllocationCounter allocations;
    for (int round = 0; round < 20; ++round) {
        for (int p = 0; p < 4; ++p)
            for (int k = 0; k < 6; ++k) e->internalNoteON(48 + k + round, 100, 10 * k, p);
        // Lets the keys that the next round plays again find begun voices to cut. Rounds shift the
        // keys by one, so five of six repeat.
        beginSounding(*e);
        for (int p = 0; p < 4; ++p)
            for (int k = 0; k < 6; ++k) e->internalNoteOFF(48 + k + round, 60, 500, p);
        e->allNotesOff(0);
        e->smartAllSoundsOff();
        e->allRecentSoundsOff(1);
    }
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tonvaro
