#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>

#include "platform/rt.h"

// The JACK calls a process callback makes, declared again with the real-time
// marker: JACK provides them for the process thread, where they neither wait
// nor allocate, but its headers cannot say so to the compiler's check.
extern "C" {
TONVARO_RT void* jack_port_get_buffer(jack_port_t* port, jack_nframes_t frames);
TONVARO_RT void jack_midi_clear_buffer(void* portBuffer);
TONVARO_RT int jack_midi_event_write(void* portBuffer, jack_nframes_t time, const jack_midi_data_t* data,
                                     size_t dataSize);
TONVARO_RT int jack_get_cycle_times(const jack_client_t* client, jack_nframes_t* currentFrames,
                                    jack_time_t* currentMicroseconds, jack_time_t* nextMicroseconds,
                                    float* periodMicroseconds);
TONVARO_RT jack_time_t jack_get_time(void);
TONVARO_RT jack_nframes_t jack_last_frame_time(const jack_client_t* client);
TONVARO_RT jack_time_t jack_frames_to_time(const jack_client_t* client, jack_nframes_t frames);
TONVARO_RT uint32_t jack_midi_get_event_count(void* portBuffer);
TONVARO_RT int jack_midi_event_get(jack_midi_event_t* event, void* portBuffer, uint32_t eventIndex);
}
