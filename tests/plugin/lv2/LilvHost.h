#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tonvaro::test {

// A small LV2 host on lilv: it loads the bundles of a folder (this build's
// by default), maps URIs, instantiates a plug-in at 48 kHz with every port
// connected to its own memory (controls at their defaults), fills the event
// port, reads the MIDI outputs and offers a worker that the test runs.
class LilvHost {
public:
    static constexpr uint32_t kMaxFrames = 12000;
    static constexpr double kSampleRate = 48000.0;

    explicit LilvHost(const char* lv2Path = TONVARO_LV2_PATH) {
        setenv("LV2_PATH", lv2Path, 1);
        world_ = lilv_world_new();
        lilv_world_load_all(world_);
        map_.handle = this;
        map_.map = [](LV2_URID_Map_Handle h, const char* uri) { return static_cast<LilvHost*>(h)->map(uri); };
        unmap_.handle = this;
        unmap_.unmap = [](LV2_URID_Unmap_Handle h, LV2_URID urid) { return static_cast<LilvHost*>(h)->unmap(urid); };
        lv2_atom_forge_init(&forge_, &map_);
    }
    ~LilvHost() {
        for (auto& instance : instances_) lilv_instance_free(instance.instance);
        lilv_world_free(world_);
    }

    LilvWorld* world() const { return world_; }

    const LilvPlugin* plugin(const char* uri) {
        LilvNode* node = lilv_new_uri(world_, uri);
        const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), node);
        lilv_node_free(node);
        return found;
    }

    // One MIDI message a plug-in sent: its port (counted among the MIDI
    // outputs), frame and bytes.
    struct SentMidi {
        uint32_t output;
        int64_t frame;
        std::vector<uint8_t> bytes;
    };

    // One instance with its port memory.
    struct Instance {
        LilvInstance* instance = nullptr;
        std::vector<std::vector<float>> audio;  // by output index
        std::vector<float> controls;            // by port index (0 for other ports)
        std::vector<uint64_t> events;           // the atom sequence, 8-byte aligned
        std::vector<std::vector<uint64_t>> midiOut;  // output sequences, by output index
        uint32_t firstControl = 0;
        uint32_t latencyPort = 0;
        // Work the plug-in asked for, in fixed room: a host's schedule call
        // runs on the audio thread and must not allocate.
        static constexpr std::size_t kJobs = 16, kJobBytes = 64;
        std::array<std::array<uint8_t, kJobBytes>, kJobs> scheduled{};
        std::array<uint32_t, kJobs> scheduledSize{};
        std::size_t scheduledCount = 0;
    };

    // With `withWorker` false the host offers no worker.
    // Restores property-list text as the unit's state, through the plug-in's
    // state interface, as a host restoring a saved session does.
    LV2_State_Status restoreStateText(Instance& in, const std::string& xml) {
        const auto* state = static_cast<const LV2_State_Interface*>(
            lilv_instance_get_extension_data(in.instance, LV2_STATE__interface));
        if (!state) return LV2_STATE_ERR_NO_FEATURE;
        struct Stored {
            LilvHost* host;
            const std::string* xml;
        } stored{this, &xml};
        auto retrieve = [](LV2_State_Handle h, uint32_t, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
            auto* s = static_cast<Stored*>(h);
            *size = s->xml->size() + 1;
            *type = s->host->map(LV2_ATOM__String);
            *flags = LV2_STATE_IS_POD;
            return s->xml->c_str();
        };
        return state->restore(lilv_instance_get_handle(in.instance), retrieve, &stored, 0, nullptr);
    }

    Instance* instantiate(const char* uri, bool withMap = true, bool withWorker = true) {
        const LilvPlugin* p = plugin(uri);
        if (!p) return nullptr;
        Instance& in = instances_.emplace_back();
        in.events.assign(kEventWords, 0);
        schedules_.push_back({&in, scheduleWork});
        const LV2_Feature mapFeature{LV2_URID__map, &map_}, unmapFeature{LV2_URID__unmap, &unmap_};
        const LV2_Feature workerFeature{LV2_WORKER__schedule, &schedules_.back()};
        const LV2_Feature* withFeatures[] = {&mapFeature, &unmapFeature, withWorker ? &workerFeature : nullptr,
                                             nullptr};
        const LV2_Feature* without[] = {nullptr};
        LilvInstance* lilvInstance = lilv_plugin_instantiate(p, kSampleRate, withMap ? withFeatures : without);
        if (!lilvInstance) {
            instances_.pop_back();
            return nullptr;
        }
        in.instance = lilvInstance;
        const uint32_t ports = lilv_plugin_get_num_ports(p);
        std::vector<float> defaults(ports, 0.0f);
        lilv_plugin_get_port_ranges_float(p, nullptr, nullptr, defaults.data());
        in.controls.assign(ports, 0.0f);
        LilvNode* audioClass = lilv_new_uri(world_, LV2_CORE__AudioPort);
        LilvNode* controlClass = lilv_new_uri(world_, LV2_CORE__ControlPort);
        LilvNode* outputClass = lilv_new_uri(world_, LV2_CORE__OutputPort);
        LilvNode* latency = lilv_new_uri(world_, LV2_CORE__latency);
        LilvNode* designates = lilv_new_uri(world_, LV2_CORE__designation);
        in.firstControl = ports;
        in.audio.reserve(ports);
        in.midiOut.reserve(ports);
        for (uint32_t i = 0; i < ports; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(p, i);
            if (lilv_port_is_a(p, port, audioClass)) {
                in.audio.emplace_back(kMaxFrames, 0.0f);
                lilv_instance_connect_port(lilvInstance, i, in.audio.back().data());
            } else if (lilv_port_is_a(p, port, controlClass)) {
                if (!lilv_port_is_a(p, port, outputClass)) in.firstControl = std::min(in.firstControl, i);
                if (LilvNode* designation = lilv_port_get(p, port, designates)) {
                    if (lilv_node_equals(designation, latency)) in.latencyPort = i;
                    lilv_node_free(designation);
                }
                in.controls[i] = defaults[i];
                lilv_instance_connect_port(lilvInstance, i, &in.controls[i]);
            } else if (lilv_port_is_a(p, port, outputClass)) {
                in.midiOut.emplace_back(kEventWords, 0);
                lilv_instance_connect_port(lilvInstance, i, in.midiOut.back().data());
            } else {
                lilv_instance_connect_port(lilvInstance, i, in.events.data());
            }
        }
        lilv_node_free(audioClass);
        lilv_node_free(controlClass);
        lilv_node_free(outputClass);
        lilv_node_free(latency);
        lilv_node_free(designates);
        clearEvents(in);
        prepareMidiOutputs(in);
        return &in;
    }

    // The MIDI the last run sent, in port order.
    std::vector<SentMidi> sentMidi(Instance& in) {
        std::vector<SentMidi> sent;
        for (uint32_t o = 0; o < in.midiOut.size(); ++o) {
            const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(in.midiOut[o].data());
            if (sequence->atom.type != map(LV2_ATOM__Sequence)) continue;
            LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
                const auto* bytes = reinterpret_cast<const uint8_t*>(LV2_ATOM_BODY_CONST(&event->body));
                sent.push_back({o, event->time.frames, {bytes, bytes + event->body.size}});
            }
        }
        return sent;
    }

    // Runs the work the plug-in scheduled, as a host's worker thread would
    // (here on the calling thread), and delivers the answers; how many ran.
    std::size_t runWorker(Instance& in) {
        const auto* worker = static_cast<const LV2_Worker_Interface*>(
            lilv_instance_get_extension_data(in.instance, LV2_WORKER__interface));
        if (!worker) return 0;
        std::vector<std::vector<uint8_t>> jobs;
        for (std::size_t j = 0; j < in.scheduledCount; ++j)
            jobs.emplace_back(in.scheduled[j].begin(), in.scheduled[j].begin() + in.scheduledSize[j]);
        in.scheduledCount = 0;
        std::vector<std::vector<uint8_t>> answers;
        auto respond = [](LV2_Worker_Respond_Handle h, uint32_t size, const void* data) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            static_cast<std::vector<std::vector<uint8_t>>*>(h)->emplace_back(bytes, bytes + size);
            return LV2_WORKER_SUCCESS;
        };
        LV2_Handle handle = lilv_instance_get_handle(in.instance);
        for (const auto& job : jobs) worker->work(handle, respond, &answers, uint32_t(job.size()), job.data());
        for (const auto& answer : answers) worker->work_response(handle, uint32_t(answer.size()), answer.data());
        return jobs.size();
    }

    // An empty sequence, ready for MIDI and position events.
    void clearEvents(Instance& in) {
        lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<uint8_t*>(in.events.data()), kEventWords * 8);
        lv2_atom_forge_sequence_head(&forge_, &frame_, 0);
    }
    void addMidi(int64_t frame, std::vector<uint8_t> bytes) {
        lv2_atom_forge_frame_time(&forge_, frame);
        lv2_atom_forge_atom(&forge_, uint32_t(bytes.size()), map("http://lv2plug.in/ns/ext/midi#MidiEvent"));
        if (bytes.empty()) return;
        lv2_atom_forge_write(&forge_, bytes.data(), uint32_t(bytes.size()));
    }
    void addPosition(int64_t frame, float bpm, float barBeat, float speed) {
        lv2_atom_forge_frame_time(&forge_, frame);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge_, &object, 0, map("http://lv2plug.in/ns/ext/time#Position"));
        lv2_atom_forge_key(&forge_, map("http://lv2plug.in/ns/ext/time#beatsPerMinute"));
        lv2_atom_forge_float(&forge_, bpm);
        lv2_atom_forge_key(&forge_, map("http://lv2plug.in/ns/ext/time#barBeat"));
        lv2_atom_forge_float(&forge_, barBeat);
        lv2_atom_forge_key(&forge_, map("http://lv2plug.in/ns/ext/time#speed"));
        lv2_atom_forge_float(&forge_, speed);
        lv2_atom_forge_pop(&forge_, &object);
    }
    // A position as a host without bars and beats sends it (JACK transport
    // without a timebase master): the transport frame and speed only.
    void addFramePosition(int64_t frame, int64_t transportFrame, float speed) {
        addTransportPosition(frame, transportFrame, speed, std::nullopt);
    }
    // A position as jalv forwards JACK's transport: the frame and speed,
    // and with a timebase master also bar, beat, metre and tempo at that
    // frame (4/4).
    void addTransportPosition(int64_t frame, int64_t transportFrame, float speed, std::optional<float> bpm) {
        lv2_atom_forge_frame_time(&forge_, frame);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge_, &object, 0, map("http://lv2plug.in/ns/ext/time#Position"));
        lv2_atom_forge_key(&forge_, map("http://lv2plug.in/ns/ext/time#frame"));
        lv2_atom_forge_long(&forge_, transportFrame);
        lv2_atom_forge_key(&forge_, map("http://lv2plug.in/ns/ext/time#speed"));
        lv2_atom_forge_float(&forge_, speed);
        if (bpm) {
            const double beats = double(transportFrame) * *bpm / 60.0 / kSampleRate;
            const double bar = std::floor(beats / 4.0);
            lv2_atom_forge_key(&forge_, map("http://lv2plug.in/ns/ext/time#barBeat"));
            lv2_atom_forge_float(&forge_, float(beats - 4.0 * bar));
            lv2_atom_forge_key(&forge_, map("http://lv2plug.in/ns/ext/time#bar"));
            lv2_atom_forge_long(&forge_, int64_t(bar));
            lv2_atom_forge_key(&forge_, map("http://lv2plug.in/ns/ext/time#beatUnit"));
            lv2_atom_forge_int(&forge_, 4);
            lv2_atom_forge_key(&forge_, map("http://lv2plug.in/ns/ext/time#beatsPerBar"));
            lv2_atom_forge_float(&forge_, 4.0f);
            lv2_atom_forge_key(&forge_, map("http://lv2plug.in/ns/ext/time#beatsPerMinute"));
            lv2_atom_forge_float(&forge_, *bpm);
        }
        lv2_atom_forge_pop(&forge_, &object);
    }
    LV2_Atom_Sequence* sequence(Instance& in) { return reinterpret_cast<LV2_Atom_Sequence*>(in.events.data()); }

    // Runs a block; the sequence is emptied afterwards as a host does.
    void run(Instance& in, uint32_t frames) {
        prepareMidiOutputs(in);
        lilv_instance_run(in.instance, frames);
        sequence(in)->atom.size = sizeof(LV2_Atom_Sequence_Body);
    }

    // Each MIDI output offers its whole buffer, as a host does before a run.
    void prepareMidiOutputs(Instance& in) {
        for (auto& out : in.midiOut) {
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(out.data());
            sequence->atom.type = 0;
            sequence->atom.size = uint32_t(out.size() * 8 - sizeof(LV2_Atom));
        }
    }

    LV2_URID map(const char* uri) {
        auto [it, added] = uris_.try_emplace(uri, uint32_t(uris_.size() + 1));
        if (added) names_.push_back(it->first);
        return it->second;
    }
    const char* unmap(LV2_URID urid) { return urid >= 1 && urid <= names_.size() ? names_[urid - 1].c_str() : nullptr; }

    LilvWorld* world() { return world_; }
    LV2_URID_Map* uridMap() { return &map_; }
    LV2_URID_Unmap* uridUnmap() { return &unmap_; }

private:
    static constexpr std::size_t kEventWords = 1024;

    static LV2_Worker_Status scheduleWork(LV2_Worker_Schedule_Handle h, uint32_t size, const void* data) {
        auto& in = *static_cast<Instance*>(h);
        if (in.scheduledCount == Instance::kJobs || size > Instance::kJobBytes) return LV2_WORKER_ERR_NO_SPACE;
        std::memcpy(in.scheduled[in.scheduledCount].data(), data, size);
        in.scheduledSize[in.scheduledCount++] = size;
        return LV2_WORKER_SUCCESS;
    }

    LilvWorld* world_ = nullptr;
    LV2_URID_Map map_{};
    LV2_URID_Unmap unmap_{};
    LV2_Atom_Forge forge_{};
    LV2_Atom_Forge_Frame frame_{};
    std::map<std::string, uint32_t> uris_;
    std::vector<std::string> names_;
    std::list<Instance> instances_;  // stable addresses
    std::list<LV2_Worker_Schedule> schedules_;
};

}  // namespace tonvaro::test
