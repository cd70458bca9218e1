/*
 * Declares the state a sounding voice carries from one moment to the next. A one_voice holds its
 * oscillators, sample playback, filters and envelopes by value and reaches its part and sample
 * through pointers. A default-constructed voice is off, with both envelopes at stage 0.
 */
#pragma once

#include <cstdint>

#include "engine/core/one_filter_state.h"

namespace tonvaro {

struct one_part_param;
struct one_cached_sample;

// Oscillator state of a voice: 26-bit fixed-point phase (one period = 2^26),
// 32-bit super-saw phases.
struct one_osc_state {
    int32_t type = 0;
    // The 32 bits span 64 whole periods of 2^26, so unsigned overflow leaves the phase within the
    // period intact.
    uint32_t pos = 0, speed = 0;
    float currentVol = 0, tone_current = 0;
    uint32_t superPos[7] = {};
    uint32_t superSpeed[7] = {};
    float superBP = 0, superHP = 0, superLP = 0, superF = 0;
    int32_t wavetable = 0;
    bool periodCompleted = false;
    float integrator = 0;
    uint16_t skip = 0;
};

// Sample playback state of a voice; positions are 16.16 fixed point.
struct one_pcm_state {
    const int16_t* data = nullptr;  // sample frames, not owned
    // One frame is 65536, so 1.5 frames is 98304 and the signed range ends just below frame 32768.
    int32_t pos = 0, sampleStart = 0, sampleEnd = 0, regionStart = 0, regionEnd = 0, loopStart = 0, loopEnd = 0;
    uint32_t incr = 0, speed = 0;
    uint16_t skip = 0;
    float tone_current = 0, pitch = 0, coeff = 0, gain = 0, currentVol = 0;
    int32_t sampleModes = 0, reverse = 0, waves = 0;
};

struct one_adsr_state {
    // The numbers depend on the envelope: in adsrEnv 32 means hold, in ampEnv it means a requested
    // fade.
    int32_t ADSR = 0;  // stage
    float peak = 0, time = 0, value = 0;
    bool fadeInFlag = false;
};

// One sounding voice.
struct one_voice {
    bool on = false;
    bool armed = false;
    int32_t note = 0;
    float microtune = 0;
    int32_t part = 0;
    int32_t noteStartOffset = 0;
    int32_t noteEndOffset = 0;
    // One of the kEnd values; 0 means no end is scheduled.
    int32_t noteEndType = 0;
    bool start_registered = false;
    int32_t sampleStartOffset = 0;
    // The -1 default keeps these two distinct from an offset of 0.
    int32_t envelopeOffsetON = -1;
    int32_t envelopeOffsetOFF = -1;
    float notePortamento = 0;
    float portamentoSpeed = 0;
    // Copying a voice copies only this pointer and the next, so both targets must outlive their
    // use by the voice.
    one_part_param* partParam = nullptr;    // borrowed
    one_cached_sample* sample = nullptr;    // borrowed
    one_osc_state osc[2];
    one_pcm_state pcm;
    one_filter_state filter;
    uint16_t fskip = 0;
    one_filter_state DCFilter;
    one_adsr_state adsrEnv;
    one_adsr_state ampEnv;
    float volume = 0;
    uint64_t serialNumber = 0;
    float filter_current = 0;
    one_filter_state fXFM_BP;
    float xfm_delay[16] = {};
    one_filter_state noiseLP, noiseHP;
    int32_t noiseDecimate = 0;
    float noiseHold = 0;
    int32_t noiseCounter = 0;
    int32_t velocity = 0;
    float BCHold = 0, BCDecimateCounter = 0, BCDecimate = 0;
};

// An open live-recording slot.
struct one_recording_note {
    // A slot starts inactive with its other fields at zero.
    bool active = false;
    int32_t note = 0, vel = 0, offset = 0, part = 0, step = 0;
    double shift = 0;
    int32_t source = 0;
    double startTime = 0;
};

}  // namespace tonvaro
