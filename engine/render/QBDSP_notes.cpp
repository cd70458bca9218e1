#include <algorithm>

#include "engine/core/PartTypes.h"
#include "engine/core/QBDSP.h"
#include "engine/core/VoiceStages.h"
#include "engine/render/QBHAAS.h"
#include "engine/render/QBIFX.h"

namespace tonvaro {

namespace {

constexpr int32_t kVoicesPerPart = 4;
// Records beyond kPOLYPHONY left for voices that are still fading out.
constexpr int32_t kFadingHeadroom = 6;
// The velocity used where a note event carries none (a note-on of velocity
// 0 ends its note with it; a held note retriggered by a note-off of
// velocity 0 sounds with it rather than silently).
constexpr int32_t kVelocityWhenNoneGiven = 100;

bool isPart(int32_t part) { return part >= 0 && part < kParts; }

bool holds(const NoteStack& held, int32_t key) {
    for (int i = 0; i < held.size(); ++i)
        if (held[i] == key) return true;
    return false;
}

bool gateOpen(const one_voice& voice) { return voice.on && voice.ampEnv.ADSR == kGateOpen; }

// Counts against polyphony: sounding and not already on its way out.
bool isActive(const one_voice& voice) {
    return voice.on && voice.ampEnv.ADSR != kGateFading && voice.ampEnv.ADSR != kGateFadeRequested;
}

bool isFactoryBankSample(int32_t partType) { return partType >= 0x100 && partType <= 0x7FFF; }

// Without an amplitude envelope a release has nothing to shape, so the gate
// fades instead; sounds that play out by themselves (loop mode 2, a factory
// sample played whole) are left to end on their own.
bool endsByFade(const one_part_param& part) {
    return part.ampEG == 0 && part.loop != 2 && (!isFactoryBankSample(part.partType) || part.editKnobsMode != 0);
}

// Last-note priority replays the held note only where the source restarts
// cleanly: synthesis, wavetables and multi-sampled instruments.
bool retriggersHeldNote(const one_part_param& part) {
    const int32_t type = part.partType;
    return type < kFirstBankSampleType || type == kWavetablePartType || (type & kTypeGroupBits) == kBankInstrumentType;
}

// An end is never placed before the voice's own start.
void scheduleQuickFade(one_voice& voice, int32_t offset) {
    const int32_t at = std::max(offset, voice.noteStartOffset);
    if (voice.noteEndType == kEndQuickFade && voice.noteEndOffset >= 0) {
        voice.noteEndOffset = std::min(voice.noteEndOffset, at);
        return;
    }
    voice.noteEndOffset = at;
    voice.noteEndType = kEndQuickFade;
}

void scheduleRelease(one_voice& voice, int32_t offset) {
    voice.noteEndOffset = std::max(offset, voice.noteStartOffset);
    voice.noteEndType = kEndRelease;
}

// The voice to steal among the open voices of a part (or all, part < 0): the
// oldest already releasing under an amplitude envelope, else the oldest.
one_voice* chooseVictim(QBDSP& engine, int32_t part) {
    one_voice* oldestReleasing = nullptr;
    one_voice* oldest = nullptr;
    for (one_voice& voice : engine.tavVoice) {
        if (!gateOpen(voice) || (part >= 0 && voice.part != part)) continue;
        if (!oldest || voice.serialNumber < oldest->serialNumber) oldest = &voice;
        const bool releasing = voice.partParam && voice.partParam->ampEG != 0 && voice.adsrEnv.ADSR == kAdsrRelease;
        if (releasing && (!oldestReleasing || voice.serialNumber < oldestReleasing->serialNumber))
            oldestReleasing = &voice;
    }
    return oldestReleasing ? oldestReleasing : oldest;
}

void stealVoices(QBDSP& engine, int32_t part, int32_t victims) {
    for (; victims > 0; --victims) {
        one_voice* victim = chooseVictim(engine, part);
        if (!victim) return;
        victim->ampEnv.ADSR = kGateFadeRequested;
        victim->noteEndOffset = victim->noteStartOffset;
    }
}

// Whether a part sounds the same in both banks, so that its voices (and its
// running insert effect and Haas delay) may carry on across a bank swap.
bool soundsAlike(const one_part_param& a, const one_part_param& b) {
    // The insert type is compared too: the swapped effect object keeps the
    // type it was set up with.
    const bool sameInsert = a.ifxON == b.ifxON && (a.ifxON == 0 || (a.ifxEdit == b.ifxEdit && a.ifxType == b.ifxType));
    return a.partType == b.partType && a.sample == b.sample && a.filterType == b.filterType &&
           a.modType == b.modType && a.ampEG == b.ampEG && a.pan == b.pan && sameInsert && a.mfxON == b.mfxON &&
           a.haasdelay == b.haasdelay && a.partEdit1 == b.partEdit1 && a.partEdit2 == b.partEdit2 &&
           a.pitch == b.pitch;
}

}  // namespace

// --- Notes on and off ---

int32_t QBDSP::internalNoteON(int32_t key, int32_t velocity, int32_t offset, int32_t part) {
    if (key < 0 || !isPart(part)) return -1;
    key &= 0xFFFF;  // note and slice; held notes and voices agree on this width
    if ((velocity & 0xFF) == 0) {
        internalNoteOFF(key, kVelocityWhenNoneGiven, offset, part);
        return -1;
    }
    NoteStack& held = noteStack[part];
    if (!holds(held, key)) held.push(key);

    const one_part_param& record = partRecord(part);
    if (record.polyphonic == 0) allVoicesOff(part, offset);
    if (record.exclusiveGroup > 0) {
        for (int32_t other = 0; other < kParts; ++other)
            if (other != part && partRecord(other).exclusiveGroup == record.exclusiveGroup) allVoicesOff(other, offset);
    }
    return playVoiceWithNote(key, velocity, offset, part);
}

void QBDSP::internalNoteOFF(int32_t key, int32_t velocity, int32_t offset, int32_t part) {
    if (key < 0 || !isPart(part)) return;
    key &= 0xFFFF;
    NoteStack& held = noteStack[part];
    if (!holds(held, key)) return;

    const one_part_param& record = partRecord(part);
    if (record.polyphonic != 0) {
        held.remove(key);
        stopVoiceWithNote(key, offset, part);
        return;
    }
    if (held.size() < 2) {
        allVoicesOffWithRelease(offset, part);
        held.clear();
        return;
    }
    const bool releasedNewest = held.last() == key;
    held.remove(key);
    // Sample parts let the released note play to its end.
    if (!releasedNewest || !retriggersHeldNote(record)) return;
    allVoicesOff(part, offset);
    const int32_t level = (velocity & 0xFF) != 0 ? velocity : kVelocityWhenNoneGiven;
    playVoiceWithNote(held.last(), level, offset, part);
}

void QBDSP::allNotesOff(int32_t part) {
    if (!isPart(part)) return;
    allVoicesOff(part, 0);
    noteStack[part].clear();
}

// --- Scheduled ends ---

void QBDSP::allVoicesOff(int32_t part, int32_t offset) {
    for (one_voice& voice : tavVoice)
        if (voice.part == part && gateOpen(voice)) scheduleQuickFade(voice, offset);
}

void QBDSP::stopVoiceWithNoteFast(int32_t key, int32_t offset, int32_t part) {
    for (one_voice& voice : tavVoice)
        if (voice.part == part && voice.note == key && gateOpen(voice)) scheduleQuickFade(voice, offset);
}

void QBDSP::stopVoiceWithNote(int32_t key, int32_t offset, int32_t part) {
    for (one_voice& voice : tavVoice)
        if (voice.part == part && voice.note == key && gateOpen(voice) && voice.noteEndType == kEndNone)
            scheduleRelease(voice, offset);
}

void QBDSP::allVoicesOffWithRelease(int32_t offset, int32_t part) {
    if (!isPart(part)) return;
    const bool fade = endsByFade(partRecord(part));
    for (one_voice& voice : tavVoice) {
        if (voice.part != part || !gateOpen(voice) || voice.noteEndType != kEndNone) continue;
        if (fade)
            scheduleQuickFade(voice, offset);
        else
            scheduleRelease(voice, offset);
    }
}

void QBDSP::putVoiceInRelease(one_voice& voice) {
    if (!voice.partParam || !endsByFade(*voice.partParam) || voice.ampEnv.ADSR != kGateOpen) return;
    voice.ampEnv.ADSR = kGateFadeRequested;
    voice.noteEndType = kEndQuickFade;
}

// --- Allocation ---

void QBDSP::limitPartPolyphony(int32_t part) {
    int32_t active = 0;
    for (const one_voice& voice : tavVoice) active += voice.part == part && isActive(voice);
    if (active >= kVoicesPerPart) stealVoices(*this, part, active - (kVoicesPerPart - 1));
}

void QBDSP::limitPolyphony() {
    int32_t active = 0;
    for (const one_voice& voice : tavVoice) active += isActive(voice);
    if (active >= kPOLYPHONY) stealVoices(*this, -1, active - kPOLYPHONY + 1);
}

int32_t QBDSP::playVoiceWithNote(int32_t key, int32_t velocity, int32_t offset, int32_t part) {
    if (key < 0 || !isPart(part)) return -1;
    limitPartPolyphony(part);
    limitPolyphony();
    if (voicesBusy() > kPOLYPHONY + kFadingHeadroom) return -1;

    // A retriggered key cuts its earlier voice once that has begun to sound.
    for (const one_voice& voice : tavVoice) {
        if (voice.on && voice.part == part && voice.note == key && voice.sampleStartOffset >= 0) {
            stopVoiceWithNoteFast(key, offset, part);
            break;
        }
    }
    for (int32_t index = 0; index < kVoices; ++index) {
        if (tavVoice[index].armed) continue;
        patternParams.playMask = patternParams.playMask | (1u << part);
        return startVoice(index, key, velocity, offset, part);
    }
    return -1;
}

// --- Pattern switches ---

void QBDSP::smartAllSoundsOff() {
    bool keeps[kParts];
    bool sounding[kParts] = {};
    for (int32_t p = 0; p < kParts; ++p) keeps[p] = soundsAlike(partRecord(p, 0), partRecord(p, 1));

    for (one_voice& voice : tavVoice) {
        if (!voice.on || !isPart(voice.part)) continue;
        if (keeps[voice.part]) {
            voice.partParam = &partRecord(voice.part, 1);
            sounding[voice.part] = true;
        } else {
            voice.on = false;
            voice.armed = false;
        }
    }
    for (int32_t p = 0; p < kParts; ++p) {
        one_part_param& now = partRecord(p, 0);
        one_part_param& next = partRecord(p, 1);
        if (keeps[p]) {
            // The running effects follow the sound into the other bank.
            if (!sounding[p]) continue;
            if (now.ifxON) std::swap(now.insertFX, next.insertFX);
            if (now.haasdelay != 0) std::swap(now.haasFX, next.haasFX);
        } else {
            noteStack[p].clear();
            if (next.insertFX) next.insertFX->clearState();
            if (next.haasFX) next.haasFX->clearState();
            clearFilter(aliasPartFilter[p]);
        }
    }
}

void QBDSP::allRecentSoundsOff(int32_t part) {
    if (!isPart(part)) return;
    noteStack[part].clear();
    for (one_voice& voice : tavVoice) {
        if (voice.part != part || !voice.on || voice.start_registered) continue;
        voice.on = false;
        voice.armed = false;
    }
}

}  // namespace tonvaro
