#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace tonvaro::test {

// A small LV2 host on lilv: it loads the bundles of this build, maps URIs,
// instantiates a plug-in at 48 kHz with every port connected to its own
// memory (controls at their defaults), and fills the event port.
class LilvHost {
public:
    static constexpr uint32_t kMaxFrames = 12000;
    static constexpr double kSampleRate = 48000.0;

    LilvHost() {
        setenv("LV2_PATH", TONVARO_LV2_PATH, 1);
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

    const LilvPlugin* plugin(const char* uri) {
        LilvNode* node = lilv_new_uri(world_, uri);
        const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), node);
        lilv_node_free(node);
        return found;
    }

    // One instance with its port memory.
    struct Instance {
        LilvInstance* instance = nullptr;
        std::vector<std::vector<float>> audio;  // by output index
        std::vector<float> controls;            // by port index (0 for other ports)
        std::vector<uint64_t> events;           // the atom sequence, 8-byte aligned
        uint32_t firstControl = 0;
    };

    Instance* instantiate(const char* uri, bool withMap = true) {
        const LilvPlugin* p = plugin(uri);
        if (!p) return nullptr;
        const LV2_Feature mapFeature{LV2_URID__map, &map_}, unmapFeature{LV2_URID__unmap, &unmap_};
        const LV2_Feature* withFeatures[] = {&mapFeature, &unmapFeature, nullptr};
        const LV2_Feature* without[] = {nullptr};
        LilvInstance* lilvInstance = lilv_plugin_instantiate(p, kSampleRate, withMap ? withFeatures : without);
        if (!lilvInstance) return nullptr;
        Instance& in = instances_.emplace_back();
        in.instance = lilvInstance;
        const uint32_t ports = lilv_plugin_get_num_ports(p);
        std::vector<float> defaults(ports, 0.0f);
        lilv_plugin_get_port_ranges_float(p, nullptr, nullptr, defaults.data());
        in.controls.assign(ports, 0.0f);
        in.events.assign(kEventWords, 0);
        LilvNode* audioClass = lilv_new_uri(world_, LV2_CORE__AudioPort);
        LilvNode* controlClass = lilv_new_uri(world_, LV2_CORE__ControlPort);
        in.firstControl = ports;
        in.audio.reserve(ports);
        for (uint32_t i = 0; i < ports; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(p, i);
            if (lilv_port_is_a(p, port, audioClass)) {
                in.audio.emplace_back(kMaxFrames, 0.0f);
                lilv_instance_connect_port(lilvInstance, i, in.audio.back().data());
            } else if (lilv_port_is_a(p, port, controlClass)) {
                in.firstControl = std::min(in.firstControl, i);
                in.controls[i] = defaults[i];
                lilv_instance_connect_port(lilvInstance, i, &in.controls[i]);
            } else {
                lilv_instance_connect_port(lilvInstance, i, in.events.data());
            }
        }
        lilv_node_free(audioClass);
        lilv_node_free(controlClass);
        clearEvents(in);
        return &in;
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
    LV2_Atom_Sequence* sequence(Instance& in) { return reinterpret_cast<LV2_Atom_Sequence*>(in.events.data()); }

    // Runs a block; the sequence is emptied afterwards as a host does.
    void run(Instance& in, uint32_t frames) {
        lilv_instance_run(in.instance, frames);
        sequence(in)->atom.size = sizeof(LV2_Atom_Sequence_Body);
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

    LilvWorld* world_ = nullptr;
    LV2_URID_Map map_{};
    LV2_URID_Unmap unmap_{};
    LV2_Atom_Forge forge_{};
    LV2_Atom_Forge_Frame frame_{};
    std::map<std::string, uint32_t> uris_;
    std::vector<std::string> names_;
    std::list<Instance> instances_;  // stable addresses
};

}  // namespace tonvaro::test
