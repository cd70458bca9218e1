/*
 * Drives the built LV2 bundles through lilv as a host would, checking their descriptions, their
 * sound, their saved state and how they deal with bad input. Most tests share a fixture that owns
 * a scratch data root and a host. They load and activate an instance, fill its event sequence and
 * control ports, run blocks and then read the audio buffers, which hold only the latest block.
 * State travels as property-list text through the plug-in's own save and restore functions, so a
 * test can capture it, edit it and hand it back. The last test builds its own hosts because it
 * needs bundles copied to another path.
 */
#include <gtest/gtest.h>

#include <lv2/port-groups/port-groups.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/plist/Reader.h"
#include "platform/plist/Writer.h"
#include "plugin/PublishedParameters.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/lv2/Lv2PortLayout.h"
#include "plugin/lv2/Lv2UnitInstance.h"
#include "tests/plugin/lv2/LilvHost.h"
#include "tests/support/AllocationCounter.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::test {
namespace {

using lv2::kMultiOutputBuild;
using lv2::kSingleOutputBuild;

constexpr uint32_t kBlock = 512;

// Gives each test its own host and data root. The helpers fall into two chains: loadMulti,
// playPartZero and peak for sound, and savedXml, changedState and restoreXml for state.
class Lv2PluginThroughLilv : public ::testing::Test {
protected:
    LilvHost::Instance& loadMulti() {
        LilvHost::Instance* in = host.instantiate(kMultiOutputBuild.uri);
        EXPECT_NE(in, nullptr);
        // A fatal gtest assertion needs a void function, so the helper records the failure and
        // then throws. Without the throw the next line would dereference null.
        if (!in) throw std::runtime_error("the multi-output plug-in did not instantiate");
        lilv_instance_activate(in->instance);
        return *in;
    }

    static float peak(const LilvHost::Instance& in, std::size_t output, uint32_t frames) {
        float peak = 0;
        for (uint32_t f = 0; f < frames; ++f) {
            const float sample = in.audio[output][f];
            // A NaN would vanish in std::max, because every comparison with it is false and the
            // old peak would be kept. Returning INFINITY at the first bad sample carries the
            // failure to the caller, but it also satisfies a greater-than-zero check, so
            // finiteness has to be tested separately.
            if (!std::isfinite(sample)) return INFINITY;
            peak = std::max(peak, std::abs(sample));
        }
        return peak;
    }

    // Renders blocks after a note-on for part 0; the first pair's peak.
    float playPartZero(LilvHost::Instance& in, uint32_t frames, int blocks = 4) {
        // Clearing first keeps events from an earlier step out of these blocks.
        host.clearEvents(in);
        host.addMidi(0, {0x90, 60, 127});
        float loudest = 0;
        for (int b = 0; b < blocks; ++b) {
            host.run(in, frames);
            // Takes the maximum over all blocks, since the first may still be silent while the
            // sound passes through the plug-in's latency. On return the buffers hold the last
            // block, which callers may inspect further.
            loudest = std::max({loudest, peak(in, 0, frames), peak(in, 1, frames)});
        }
        return loudest;
    }

    // The unit's state text, saved through the plug-in's state interface.
    static std::string savedXml(LilvHost::Instance& in, LilvHost& host) {
        const auto* state = static_cast<const LV2_State_Interface*>(
            lilv_instance_get_extension_data(in.instance, LV2_STATE__interface));
        // An empty string means the plug-in offers no state interface or stored nothing under the
        // unit's key. Callers have to check for it before trusting a comparison.
        if (!state) return {};
        struct Capture {
            LilvHost* host;
            std::string xml;
        } capture{&host, {}};
        // The lambda captures nothing so that it converts to the plain function pointer LV2
        // expects. What it needs comes through the handle, which is the Capture passed to save.
        auto store = [](LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t, uint32_t) {
            auto* c = static_cast<Capture*>(h);
            // Keys arrive as mapped numbers and are turned back into URIs for the comparison.
            // Other keys are accepted but ignored. strnlen drops a terminating zero if there is
            // one and stops at the given size if there is none.
            if (std::strcmp(c->host->unmap(key), lv2::kUnitStateKey) == 0)
                c->xml.assign(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), size));
            return LV2_STATE_SUCCESS;
        };
        state->save(lilv_instance_get_handle(in.instance), store, &capture, 0, nullptr);
        return capture.xml;
    }

    // Restores property-list text through the plug-in's state interface.
    static LV2_State_Status restoreXml(LilvHost::Instance& in, LilvHost& host, const std::string& xml) {
        return host.restoreStateText(in, xml);
    }

    // The instance's saved state with `change` applied to it.
    template <typename Change>
    static std::string changedState(LilvHost::Instance& in, LilvHost& host, Change change) {
        const std::string xml = savedXml(in, host);
        auto read = plist::parse({reinterpret_cast<const uint8_t*>(xml.data()), xml.size()});
        // Text that does not parse, or whose root is not a dictionary, gives an empty string, and
        // the change is never called.
        if (!read || !read->dictionary()) return {};
        // The change works on a copy, so keys it does not touch go back out as they were saved.
        plist::Dictionary state = *read->dictionary();
        change(state);
        return plist::toXml(plist::Value(state));
    }

    // Declared before the host so that it is constructed first and destroyed last. The host and
    // its instances then live entirely within the scratch root's lifetime.
    files::ScratchDataRoot root;
    LilvHost host;
};

// Ties the port order to the published parameter order: one port, the audio outputs, the
// parameters, then latency and sixteen MIDI outputs. The first parameter is therefore port 17 in
// the multi-output build and port 3 in the single-output one.
TEST_F(Lv2PluginThroughLilv, BundlesDescribeBussesAndThePublishedParameterRanges) {
    const auto published = createPublishedParameters();
    for (const lv2::Lv2Build& build : {kMultiOutputBuild, kSingleOutputBuild}) {
        const LilvPlugin* p = host.plugin(build.uri);
        ASSERT_NE(p, nullptr) << build.name;
        const uint32_t audioOuts = build.multiOutput ? 16 : 2;
        const uint32_t latencyAndMidiOuts = 1 + 16;
        // Fatal, because the loop below indexes the range arrays by port number and would read
        // past their end if the bundle had too few ports.
        ASSERT_EQ(lilv_plugin_get_num_ports(p), 1 + audioOuts + published.size() + latencyAndMidiOuts) << build.name;
        std::vector<float> minimum(lilv_plugin_get_num_ports(p)), maximum(minimum.size()), deflt(minimum.size());
        lilv_plugin_get_port_ranges_float(p, minimum.data(), maximum.data(), deflt.data());
        for (std::size_t i = 0; i < published.size(); ++i) {
            const std::size_t port = 1 + audioOuts + i;
            // The comparison is exact, so a limit written to the bundle has to read back as the
            // very same value. The default is only required to lie within the range, and a missing
            // one, which lilv gives as NaN, fails that check too.
            EXPECT_EQ(minimum[port], published[i]->minValue()) << published[i]->identifier();
            EXPECT_EQ(maximum[port], published[i]->maxValue()) << published[i]->identifier();
            EXPECT_TRUE(deflt[port] >= minimum[port] && deflt[port] <= maximum[port]) << published[i]->identifier();
        }
    }
}

// What a host groups the outputs by: each bus's pair is one stereo group
// named after the bus, left then right, bus 1 the main output, the ports'
// symbols and indices as saved sessions know them; and who made it.
TEST_F(Lv2PluginThroughLilv, EachOutputPairIsOneNamedStereoGroupAndBusOneIsTheMainOutput) {
    LilvWorld* world = host.world();
    LilvNode* groupOf = lilv_new_uri(world, LV2_PORT_GROUPS__group);
    LilvNode* designation = lilv_new_uri(world, LV2_CORE__designation);
    LilvNode* mainOutput = lilv_new_uri(world, LV2_PORT_GROUPS__mainOutput);
    LilvNode* stereo = lilv_new_uri(world, LV2_PORT_GROUPS__StereoGroup);
    LilvNode* type = lilv_new_uri(world, LILV_NS_RDF "type");
    LilvNode* name = lilv_new_uri(world, LV2_CORE__name);
    for (const lv2::Lv2Build& build : {kMultiOutputBuild, kSingleOutputBuild}) {
        SCOPED_TRACE(build.name);
        const LilvPlugin* p = host.plugin(build.uri);
        ASSERT_NE(p, nullptr);
        LilvNode* author = lilv_plugin_get_author_name(p);
        ASSERT_NE(author, nullptr);
        EXPECT_STREQ(lilv_node_as_string(author), "Tonvaro");
        lilv_node_free(author);

        const uint32_t busses = build.multiOutput ? 8 : 1;
        std::vector<std::string> groups;
        for (uint32_t bus = 1; bus <= busses; ++bus) {
            SCOPED_TRACE(bus);
            const char* sides[] = {"left", "right"};
            const char* designations[] = {LV2_PORT_GROUPS__left, LV2_PORT_GROUPS__right};
            LilvNode* group = nullptr;
            for (int side = 0; side < 2; ++side) {
                // Pairs lie side by side from the first audio output. Bus 3's right side is 2 * (3
                // - 1) + 1 = 5 ports after it and must have the symbol out3_right.
                const uint32_t index = lv2::Lv2PortLayout::kFirstAudioOut + 2 * (bus - 1) + uint32_t(side);
                const LilvPort* port = lilv_plugin_get_port_by_index(p, index);
                ASSERT_NE(port, nullptr);
                EXPECT_EQ(std::string(lilv_node_as_string(lilv_port_get_symbol(p, port))),
                          "out" + std::to_string(bus) + "_" + sides[side]);
                LilvNode* portGroup = lilv_port_get(p, port, groupOf);
                LilvNode* designated = lilv_port_get(p, port, designation);
                ASSERT_NE(portGroup, nullptr);
                ASSERT_NE(designated, nullptr);
                EXPECT_STREQ(lilv_node_as_uri(designated), designations[side]);
                // The left port's group is kept as a duplicate because portGroup is freed at the
                // end of each pass, while the right port and the checks after the loop still need
                // it.
                if (side == 0) group = lilv_node_duplicate(portGroup);
                else EXPECT_TRUE(lilv_node_equals(portGroup, group)) << "the pair shares one group";
                lilv_node_free(designated);
                lilv_node_free(portGroup);
            }
            // Asks for the statement that the group is of the stereo group type. The ports' own
            // designations do not establish that.
            EXPECT_TRUE(lilv_world_ask(world, group, type, stereo));
            LilvNode* groupName = lilv_world_get(world, group, name, nullptr);
            ASSERT_NE(groupName, nullptr);
            EXPECT_EQ(std::string(lilv_node_as_string(groupName)), "Out " + std::to_string(bus));
            lilv_node_free(groupName);
            groups.emplace_back(lilv_node_as_uri(group));
            if (bus == 1) {
                LilvNodes* mains = lilv_plugin_get_value(p, mainOutput);
                ASSERT_EQ(lilv_nodes_size(mains), 1u);
                EXPECT_TRUE(lilv_node_equals(lilv_nodes_get_first(mains), group));
                lilv_nodes_free(mains);
            }
            lilv_node_free(group);
        }
        // std::unique only drops neighbours that are equal, so the sort must come first. If it
        // returns the old end, no two busses share a group.
        std::sort(groups.begin(), groups.end());
        EXPECT_EQ(std::unique(groups.begin(), groups.end()), groups.end()) << "one group per bus";
    }
    for (LilvNode* node : {groupOf, designation, mainOutput, stereo, type, name}) lilv_node_free(node);
}

TEST_F(Lv2PluginThroughLilv, RefusesAHostWithoutUridMap) {
    // Calls the host directly because null is the expected result here, and loadMulti would throw
    // on it.
    EXPECT_EQ(host.instantiate(kMultiOutputBuild.uri, false), nullptr);
}

TEST_F(Lv2PluginThroughLilv, ANoteOnPartZeroSoundsOnTheFirstOutputPair) {
    LilvHost::Instance& in = loadMulti();
    host.run(in, kBlock);
    EXPECT_EQ(peak(in, 0, kBlock), 0.0f) << "silent before any note";
    EXPECT_GT(playPartZero(in, kBlock), 0.0f);
    // Reads what playPartZero left in the buffers, so it must follow that call. Outputs 2 and 15
    // are bus 2's left and bus 8's right, and as peaks are never negative the sum is zero only if
    // both are silent.
    EXPECT_EQ(peak(in, 2, kBlock) + peak(in, 15, kBlock), 0.0f) << "part 0 plays on the main bus only";
}

TEST_F(Lv2PluginThroughLilv, SingleOutputBuildPlaysTooAndShowsTheSameParameters) {
    // loadMulti loads the other build, so this test instantiates and activates by hand.
    LilvHost::Instance* in = host.instantiate(kSingleOutputBuild.uri);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->audio.size(), 2u);
    lilv_instance_activate(in->instance);
    EXPECT_GT(playPartZero(*in, kBlock), 0.0f);
}

// Blocks of any length, also longer than the unit renders at once.
TEST_F(Lv2PluginThroughLilv, EveryBlockSizeRendersTheNote) {
    LilvHost::Instance& in = loadMulti();
    for (uint32_t frames : {1u, 2u, 3u, 17u, 64u, 511u, 1000u, 4095u, 4096u, 4097u, 4101u, 9000u, 12000u}) {
        // Short blocks need many runs to get past the latency: 400 blocks of one frame are 400
        // frames, where three would be only 3. From 64 frames up, three blocks give at least 192.
        const float loudest = playPartZero(in, frames, frames < 64 ? 400 : 3);
        EXPECT_TRUE(std::isfinite(loudest)) << frames;
        EXPECT_GT(loudest, 0.0f) << frames;
        host.clearEvents(in);
        // Releases the note before the next size, as one instance serves them all.
        host.addMidi(0, {0x80, 60, 0});
        host.run(in, frames);
    }
}

TEST_F(Lv2PluginThroughLilv, ARunAllocatesNothingAfterActivation) {
    LilvHost::Instance& in = loadMulti();
    host.run(in, kBlock);
    {
        // Proves the counter works before its zeros are relied on: saving state allocates, so a
        // count of nothing here would make the checks below meaningless. The inner scope ends this
        // counter before the next begins.
        AllocationCounter counter;
        LilvState* state = lilv_state_new_from_instance(host.plugin(kMultiOutputBuild.uri), in.instance,
                                                        host.uridMap(), nullptr, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr, LV2_STATE_IS_POD, nullptr);
        lilv_state_free(state);
        ASSERT_GT(counter.count(), 0u) << "the counter sees the plug-in's allocations";
    }
    for (uint32_t frames : {kBlock, 4096u, 9000u}) {
        host.clearEvents(in);
        host.addPosition(0, 97.0f, 1.5f, 1.0f);
        host.addMidi(3, {0x90, 60, 100});
        host.addMidi(frames - 1, {0x80, 60, 0});
        // Flips the first parameter between 0 and 1 so that every measured run also has a changed
        // control port to handle.
        in.controls[in.firstControl] = in.controls[in.firstControl] == 0.0f ? 1.0f : 0.0f;
        // Starts counting only after the events and the port are set, and the run below goes
        // straight to lilv, so the test host's own work stays out of the count.
        AllocationCounter counter;
        lilv_instance_run(in.instance, frames);
        EXPECT_EQ(counter.count(), 0u) << frames;
    }
}

TEST_F(Lv2PluginThroughLilv, StateSavedThroughLilvRestoresIntoASecondInstance) {
    LilvHost::Instance& first = loadMulti();
    // A part-0 parameter away from its default, then a note.
    const uint32_t changed = first.firstControl + 1;
    const LilvPlugin* p = host.plugin(kMultiOutputBuild.uri);
    std::vector<float> minimum(lilv_plugin_get_num_ports(p)), maximum(minimum.size());
    lilv_plugin_get_port_ranges_float(p, minimum.data(), maximum.data(), nullptr);
    // Picks the maximum unless the port is already there, then the minimum, so the value really
    // changes. The blocks played next let the plug-in read the port before its state is saved.
    first.controls[changed] = first.controls[changed] == maximum[changed] ? minimum[changed] : maximum[changed];
    playPartZero(first, kBlock);
    const std::string saved = savedXml(first, host);
    ASSERT_FALSE(saved.empty());

    LilvState* state = lilv_state_new_from_instance(p, first.instance, host.uridMap(), nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, LV2_STATE_IS_POD, nullptr);
    ASSERT_NE(state, nullptr);
    LilvHost::Instance& second = loadMulti();
    // Shows that the second instance starts out different. Otherwise the equality at the end could
    // hold without any restore.
    EXPECT_NE(savedXml(second, host), saved);
    // The host puts the saved port values into the second instance's ports.
    struct PortTarget {
        LilvWorld* world;
        const LilvPlugin* plugin;
        LilvHost::Instance* in;
    } target{host.world(), p, &second};
    auto setPort = [](const char* symbol, void* data, const void* value, uint32_t size, uint32_t) {
        auto* t = static_cast<PortTarget*>(data);
        LilvNode* name = lilv_new_string(t->world, symbol);
        const LilvPort* port = lilv_plugin_get_port_by_symbol(t->plugin, name);
        lilv_node_free(name);
        if (port && size == sizeof(float))
            t->in->controls[lilv_port_get_index(t->plugin, port)] = *static_cast<const float*>(value);
    };
    lilv_state_restore(state, second.instance, setPort, &target, 0, nullptr);
    lilv_state_free(state);
    // A block runs between the restore and the second save, so the restored values also have to
    // outlast a run.
    host.run(second, kBlock);

    const auto savedRead = plist::parse({reinterpret_cast<const uint8_t*>(saved.data()), saved.size()});
    const std::string restored = savedXml(second, host);
    const auto restoredRead = plist::parse({reinterpret_cast<const uint8_t*>(restored.data()), restored.size()});
    ASSERT_TRUE(savedRead && restoredRead);
    // Compares the parsed values and not the text, so differences in formatting do not count.
    EXPECT_EQ(*restoredRead, *savedRead);
}

TEST_F(Lv2PluginThroughLilv, ForeignStateIsRefusedAndTheInstanceKeepsPlaying) {
    LilvHost::Instance& in = loadMulti();
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(in.instance, LV2_STATE__interface));
    ASSERT_NE(state, nullptr);
    struct Stored {
        LilvHost* host;
        const char* text;
        std::size_t size;
        const char* type;
    };
    const char notXml[] = {'<', 'p', 'l', 'i', 's', 't', '>', '\x01'};  // no terminating zero
    // A dictionary whose array holds two million values: past the budget of
    // every property list, refused before it is parsed.
    std::string huge = "<plist><dict><key>BIG</key><array>";
    // Each value takes seven characters, so the text grows to about fourteen million.
    for (int i = 0; i < 2'000'000; ++i) huge += "<true/>";
    huge += "</array></dict></plist>";
    // Each case fails for its own reason: too large, not a property list, unterminated, an array
    // as root, a dictionary stored under the wrong type, and nothing stored. Sizes of the
    // terminated texts include the final zero, so the 23 characters of the array text are given as
    // 24.
    const Stored cases[] = {
        {&host, huge.c_str(), huge.size() + 1, LV2_ATOM__String},
        {&host, "not a property list", 20, LV2_ATOM__String},
        {&host, notXml, sizeof notXml, LV2_ATOM__String},
        {&host, "<plist><array/></plist>", 24, LV2_ATOM__String},
        {&host, "<plist><dict/></plist>", 23, LV2_ATOM__Chunk},
        {&host, nullptr, 0, LV2_ATOM__String},
    };
    for (const Stored& stored : cases) {
        // Ignores the key it is asked for, so whatever the plug-in looks up gets this case's
        // value.
        auto retrieve = [](LV2_State_Handle h, uint32_t, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
            auto* s = static_cast<const Stored*>(h);
            *size = s->size;
            *type = s->host->map(s->type);
            *flags = LV2_STATE_IS_POD;
            return s->text;
        };
        EXPECT_NE(state->restore(lilv_instance_get_handle(in.instance), retrieve, const_cast<Stored*>(&stored), 0,
                                 nullptr),
                  LV2_STATE_SUCCESS);
    }
    // The same instance went through every refusal, so this shows that none of them left it unable
    // to play.
    EXPECT_GT(playPartZero(in, kBlock), 0.0f);
}

// Malformed events are skipped or read no further than their sequence.
TEST_F(Lv2PluginThroughLilv, MalformedEventsAreSkipped) {
    LilvHost::Instance& in = loadMulti();
    host.clearEvents(in);
    host.addMidi(-50, {0x90, 60, 127});       // before the block: at its start
    host.addMidi(5, {});                      // empty
    host.addMidi(6, {0x3C, 0x7F});            // no status byte
    host.addMidi(7, {0xF0, 1, 2, 3, 4, 0xF7});  // system exclusive
    host.addMidi(1u << 30, {0x90, 62, 127});  // beyond the block: at its end
    LV2_Atom_Sequence* sequence = host.sequence(in);
    // A last event claiming more bytes than the sequence holds.
    auto* bogus = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<uint8_t*>(&sequence->body) + sequence->atom.size);
    bogus->time.frames = 8;
    bogus->body = {0x7FFFFFF0u, host.map("http://lv2plug.in/ns/ext/midi#MidiEvent")};
    // Grows the sequence by the event header only. The header can then be read inside the
    // sequence, while the body it claims runs far past the end.
    sequence->atom.size += sizeof(LV2_Atom_Event);
    host.run(in, kBlock);
    host.run(in, kBlock);
    EXPECT_GT(peak(in, 0, kBlock), 0.0f);
}

}  // namespace
}  // namespace tonvaro::test

namespace tonvaro::test {
namespace {

// While the limiter is on its look-ahead is reported, and the busses that
// bypass it are held back as much: parts 0-7 (one sound) on busses 1-8,
// played at once, start on the same frame.
TEST_F(Lv2PluginThroughLilv, TheLimitersLatencyIsReportedAndEveryBusIsAsLate) {
    LilvHost::Instance& in = loadMulti();
    // The latency port and the audio buffers are outputs, so a block has to run before the port
    // can be read.
    host.run(in, kBlock);
    // Port 0 comes before the audio outputs, so it cannot be the latency port.
    ASSERT_NE(in.latencyPort, 0u);
    EXPECT_EQ(in.controls[in.latencyPort], 64.0f);

    const std::string routed = changedState(in, host, [](plist::Dictionary& state) {
        plist::Dictionary settings;
        if (auto* given = state["unitSettings"].dictionary()) settings = *given;
        // One byte per part. Parts 0 to 7 go to busses 0 to 7 as counted from zero, and the other
        // eight stay on bus 0. The settings already present are copied first so that only the
        // routing changes.
        plist::Data busses(16, 0);
        for (uint8_t p = 0; p < 8; ++p) busses[p] = p;
        settings["busses"] = busses;
        state["unitSettings"] = settings;
    });
    ASSERT_EQ(restoreXml(in, host, routed), LV2_STATE_SUCCESS);
    host.run(in, kBlock);
    host.clearEvents(in);
    // The plug-in starts in the one-channel trigger layout: note 12 + p plays part p.
    for (uint8_t p = 0; p < 8; ++p) host.addMidi(100, {0x90, uint8_t(12 + p), 127});
    host.run(in, kBlock);
    std::vector<int64_t> onsets;
    for (uint32_t bus = 0; bus < 8; ++bus) {
        // Stays at -1 if neither side of the pair passes the threshold. For bus 1 that fails the
        // check below, and any other silent bus then misses bus 1's onset by far more than one
        // frame.
        int64_t onset = -1;
        for (uint32_t f = 0; f < kBlock && onset < 0; ++f)
            if (std::abs(in.audio[2 * bus][f]) > 1e-4f || std::abs(in.audio[2 * bus + 1][f]) > 1e-4f) onset = f;
        onsets.push_back(onset);
    }
    // The notes are sent at frame 100 and the look-ahead is 64 frames, so nothing may sound on bus
    // 1 before frame 164.
    EXPECT_GE(onsets[0], 100 + 64) << "bus 1 passes the limiter";
    for (uint32_t bus = 1; bus < 8; ++bus) EXPECT_NEAR(onsets[bus], onsets[0], 1.0) << "bus " << bus + 1;
}

}  // namespace
}  // namespace tonvaro::test

namespace tonvaro::test {
namespace {

// The unit's own values stand against ports the host left as they were:
// after a restore (the state plays; the host's later change counts), after a
// reactivation (a panel edit made meanwhile stays), and when the host passes
// on values the panel wrote a moment ago (a drag does not bounce back).
TEST_F(Lv2PluginThroughLilv, StalePortsNeverUndoTheUnitsOwnValues) {
    const LilvPlugin* p = host.plugin(kMultiOutputBuild.uri);
    LilvNode* symbol = lilv_new_string(host.world(), "XGAI");
    const uint32_t gainPort = lilv_port_get_index(p, lilv_plugin_get_port_by_symbol(p, symbol));
    lilv_node_free(symbol);
    constexpr QBParam kGain = 1024;

    LilvHost::Instance& source = loadMulti();
    source.controls[gainPort] = 0.1f;
    host.run(source, kBlock);
    const std::string saved = savedXml(source, host);

    LilvHost::Instance& in = loadMulti();
    auto& lv2Instance = *static_cast<lv2::Lv2UnitInstance*>(lilv_instance_get_handle(in.instance));
    // Reaches behind the LV2 interface to the unit itself, to make edits as its panel would and to
    // read the value in use. The reference cast throws if the unit is of another type.
    auto& unit = dynamic_cast<TonvaroAudioUnit&>(lv2Instance.unit());
    // Runs three blocks before reading, so each expectation below is about the value after the
    // ports have been read, not right after it was set.
    const auto playing = [&] {
        for (int b = 0; b < 3; ++b) host.run(in, kBlock);
        return unit.qbdsp()->getParameter(kGain);
    };
    in.controls[gainPort] = 0.4f;
    EXPECT_FLOAT_EQ(playing(), 0.4f) << "the host's first value plays";
    // The port still holds 0.4 while the state brings 0.1. The unchanged port must not win over
    // the restored value.
    ASSERT_EQ(restoreXml(in, host, saved), LV2_STATE_SUCCESS);
    EXPECT_FLOAT_EQ(playing(), 0.1f) << "the restored state plays";
    in.controls[gainPort] = 0.5f;
    EXPECT_FLOAT_EQ(playing(), 0.5f) << "the host's change after the restore counts";

    unit.setParameter(kGain, 0.2f);  // a panel edit the host has not taken
    lilv_instance_deactivate(in.instance);
    lilv_instance_activate(in.instance);
    EXPECT_FLOAT_EQ(playing(), 0.2f) << "a reactivation keeps the edit";

    // Port numbers count from the plug-in's first port, whereas controlPorts counts from the first
    // parameter, hence the subtraction.
    const std::size_t gainIndex = gainPort - in.firstControl;
    for (float dragged : {0.3f, 0.25f, 0.15f}) {
        // Each dragged value is noted before it is set, so that the same value coming back through
        // the port can be recognised. The unit ends at 0.15.
        lv2Instance.controlPorts().noteOwnValue(gainIndex, dragged);
        unit.setParameter(kGain, dragged);
    }
    in.controls[gainPort] = 0.3f;  // the host passes on the drag's first value
    EXPECT_FLOAT_EQ(playing(), 0.15f);
    // Confirms that the port's 0.3 was read. Without this, the 0.15 above could also mean that the
    // host's value had not been seen yet.
    EXPECT_TRUE(lv2Instance.controlPorts().hasRead(gainIndex, 0.3f));
}

}  // namespace
}  // namespace tonvaro::test

namespace tonvaro::test {
namespace {

// A bundle copied without its resources makes no instance and says where it
// looked; with them beside its library it plays, wherever it lies.
TEST(Lv2BundleResources, ABundleFindsItsResourcesInsideItselfOrSaysWhereItLooked) {
    files::ScratchDataRoot root;
    namespace fs = std::filesystem;
    const fs::path built = fs::path(TONVARO_LV2_PATH) / "TonvaroAU.lv2";
    const fs::path lv2Path = root.path() / "lv2";
    const fs::path copy = lv2Path / "TonvaroAU.lv2";
    fs::create_directories(copy);
    // Copies the descriptions and the library but leaves the resources folder out on purpose.
    for (const char* file : {"manifest.ttl", "TonvaroAU.ttl", "TonvaroAU.so"}) fs::copy_file(built / file, copy / file);
    {
        // This host lives only in this block and is gone before the resources are added. Capturing
        // starts after it is built, so the captured text comes from the attempt to instantiate.
        LilvHost host(lv2Path.c_str());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(host.instantiate(kSingleOutputBuild.uri), nullptr);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // The message must name the folder inside the copy, which shows that the search follows
        // the bundle and not the place it was built.
        EXPECT_NE(said.find((copy / "resources").string()), std::string::npos) << said;
    }
    fs::copy(built / "resources", copy / "resources", fs::copy_options::recursive);
    // A fresh host loads the same path, now complete. The only difference from the failed attempt
    // is the resources folder.
    LilvHost host(lv2Path.c_str());
    LilvHost::Instance* in = host.instantiate(kSingleOutputBuild.uri);
    ASSERT_NE(in, nullptr);
    lilv_instance_activate(in->instance);
    host.clearEvents(*in);
    host.addMidi(0, {0x90, 60, 127});
    float loudest = 0;
    for (int b = 0; b < 4; ++b) {
        host.run(*in, kBlock);
        for (uint32_t f = 0; f < kBlock; ++f) loudest = std::max(loudest, std::abs(in->audio[0][f]));
    }
    EXPECT_GT(loudest, 0.0f);
}

}  // namespace
}  // namespace tonvaro::test
