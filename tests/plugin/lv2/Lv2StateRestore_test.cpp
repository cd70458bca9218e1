#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>

#include <cmath>

#include "plugin/lv2/Lv2PortLayout.h"
#include "tests/plugin/lv2/LilvHost.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::test {
namespace {

// A saved state handed back in binary property-list form, as a string and as
// a chunk: a dictionary whose only key is U+0000 (the bytes that once aborted
// the process inside the property-list library). The restore is refused and
// the instance keeps playing.
TEST(Lv2StateRestore, BinaryStateWithANulKeyIsRefusedAndTheInstancePlays) {
    static const uint8_t kNulKey[] = {'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xD1, 1, 2, 0x61, 0, 0, 0x10, 1,
                                      8, 11, 14, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 3,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16};
    static_assert(sizeof kNulKey == 51);
    files::ScratchDataRoot root;
    LilvHost host;
    LilvHost::Instance* in = host.instantiate(lv2::kMultiOutputBuild.uri);
    ASSERT_NE(in, nullptr);
    lilv_instance_activate(in->instance);
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(in->instance, LV2_STATE__interface));
    ASSERT_NE(state, nullptr);

    struct Stored {
        LilvHost* host;
        const char* type;
    };
    for (const char* type : {LV2_ATOM__String, LV2_ATOM__Chunk}) {
        Stored stored{&host, type};
        auto retrieve = [](LV2_State_Handle h, uint32_t, size_t* size, uint32_t* kind, uint32_t* flags) -> const void* {
            auto* s = static_cast<const Stored*>(h);
            *size = sizeof kNulKey;
            *kind = s->host->map(s->type);
            *flags = LV2_STATE_IS_POD;
            return kNulKey;
        };
        EXPECT_NE(state->restore(lilv_instance_get_handle(in->instance), retrieve, &stored, 0, nullptr),
                  LV2_STATE_SUCCESS)
            << type;
    }

    host.clearEvents(*in);
    host.addMidi(0, {0x90, 60, 127});
    float peak = 0;
    for (int block = 0; block < 4; ++block) {
        host.run(*in, 512);
        for (uint32_t f = 0; f < 512; ++f) peak = std::max(peak, std::abs(in->audio[0][f]));
    }
    EXPECT_GT(peak, 0.0f);
}

}  // namespace
}  // namespace tonvaro::test
