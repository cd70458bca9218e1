// Saved states of the plug-in unit, as a host hands them back (any property
// list) and as the LV2 entry receives them (text of an atom string): a state
// that is taken renders finite audio, and what the unit then saves restores
// to the same saved state.
#include <lv2/urid/urid.h>

#include <map>

#include "platform/plist/Plist.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/lv2/Lv2UnitInstance.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzStore.h"
#include "tests/support/TestHost.h"

using namespace tonvaro;

namespace {

// URIDs for the LV2 entry: numbered in the order they are asked for.
struct UridMap {
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle h, const char* uri) {
                         auto& ids = static_cast<UridMap*>(h)->ids;
                         return ids.emplace(uri, LV2_URID(ids.size() + 1)).first->second;
                     }};
};

struct Input {
    const uint8_t* data;
    std::size_t size;
    LV2_URID stringType;
};

const void* retrieve(LV2_State_Handle handle, uint32_t, std::size_t* size, uint32_t* type, uint32_t* flags) {
    const auto* input = static_cast<const Input*>(handle);
    *size = input->size;
    *type = input->stringType;
    *flags = 0;
    return input->data;
}

void renderFinite(test::TestHost& host) {
    for (int block = 0; block < 4; ++block) {
        host.render(0, 1024);
        host.advance(1024);
        fuzz::require(fuzz::allFinite({host.left(), 1024}) && fuzz::allFinite({host.right(), 1024}), "finite output");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::FuzzStore store;
    static UridMap urids;
    static auto* instance = new lv2::Lv2UnitInstance(std::make_unique<TonvaroAudioUnit>(true), 48000, urids.map,
                                                     /*schedule=*/nullptr);
    static TonvaroAudioUnit& unit = static_cast<TonvaroAudioUnit&>(instance->unit());
    static test::TestHost host(unit);
    static const bool loaded = host.load() == 0;
    fuzz::require(loaded, "the unit loads");

    if (size > 0 && data[0] == 'L') {
        Input input{data + 1, size - 1, urids.map.map(urids.map.handle, "http://lv2plug.in/ns/ext/atom#String")};
        if (instance->restore(retrieve, &input) != LV2_STATE_SUCCESS) return 0;
    } else {
        std::optional<plist::Value> value = plist::parse(fuzz::bytes(data, size));
        if (!value || !value->dictionary()) return 0;
        unit.setFullState(*value->dictionary());
    }
    renderFinite(host);
    const plist::Dictionary saved = host.saveState();
    host.restoreState(saved);
    renderFinite(host);
    fuzz::require(host.saveState() == saved, "a saved state restores to itself");
    return 0;
}
