#include <cstring>
#include <exception>
#include <string>

#include "platform/plist/Reader.h"
#include "platform/plist/Writer.h"
#include "plugin/lv2/Lv2UnitInstance.h"

namespace tonvaro::lv2 {

// The unit's full state as XML property list text (an atom:String, with its
// terminating zero).
LV2_State_Status Lv2UnitInstance::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    if (!store) return LV2_STATE_ERR_UNKNOWN;
    try {
        const std::string xml = plist::toXml(plist::Value(unit_->fullState()));
        return store(handle, urids_.unitState, xml.c_str(), xml.size() + 1, urids_.atomString,
                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    } catch (const std::exception&) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

// Text that is not a string, not a property list or not a dictionary is
// refused and leaves the unit as it was.
LV2_State_Status Lv2UnitInstance::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
    if (!retrieve) return LV2_STATE_ERR_UNKNOWN;
    std::size_t size = 0;
    uint32_t type = 0, flags = 0;
    const void* value = retrieve(handle, urids_.unitState, &size, &type, &flags);
    if (!value) return LV2_STATE_ERR_NO_PROPERTY;
    if (type != urids_.atomString) return LV2_STATE_ERR_BAD_TYPE;
    const auto* text = static_cast<const uint8_t*>(value);
    const std::size_t length = strnlen(static_cast<const char*>(value), size);
    try {
        std::optional<plist::Value> read = plist::parse({text, length});
        if (!read || !read->dictionary()) return LV2_STATE_ERR_UNKNOWN;
        unit_->setFullState(*read->dictionary());
    } catch (const std::exception&) {
        return LV2_STATE_ERR_UNKNOWN;
    }
    // The restored state holds the unit's values: ports the host restores
    // with it are taken as they stand after the restored pattern switched
    // in (during the next block), and an open panel brings the host's ports
    // to the unit's values.
    controls_.followFromHere(1);
    return LV2_STATE_SUCCESS;
}

}  // namespace tonvaro::lv2
