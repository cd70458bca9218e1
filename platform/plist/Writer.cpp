#include "platform/plist/Writer.h"

#include <plist/plist.h>

#include <cstdint>
#include <span>

#include "platform/plist/AtomicWrite.h"
#include "platform/plist/PlistNode.h"

namespace tonvaro::plist {

namespace {

// A new libplist node for the value; null for None.
plist_t newNode(const Value& value) {
    switch (value.type()) {
    case Type::None: return nullptr;
    case Type::Dictionary: {
        plist_t node = plist_new_dict();
        for (const auto& [key, item] : *value.dictionary()) {
            if (plist_t child = newNode(item)) plist_dict_set_item(node, key.c_str(), child);
        }
        return node;
    }
    case Type::Array: {
        plist_t node = plist_new_array();
        for (const auto& item : *value.array()) {
            if (plist_t child = newNode(item)) plist_array_append_item(node, child);
        }
        return node;
    }
    case Type::String: return plist_new_string(value.string()->c_str());
    // A negative integer goes in as its two's complement; libplist writes it
    // back as a signed number.
    case Type::Integer: return plist_new_uint(uint64_t(*value.integer()));
    case Type::Real: return plist_new_real(*value.real());
    case Type::Bool: return plist_new_bool(*value.boolean() ? 1 : 0);
    case Type::Data: {
        const Data& bytes = *value.data();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    case Type::Date: return detail::newDateNode(*value.date());
    }
    return nullptr;
}

}  // namespace

std::string toXml(const Value& value) {
    detail::NodePtr root(newNode(value));
    if (!root) return {};
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    std::string text(xml ? xml : "", xml ? length : 0);
    plist_to_xml_free(xml);
    return text;
}

bool writeFileAtomic(const std::filesystem::path& path, const Value& value, std::string* error) {
    if (value.isNone()) {
        if (error) *error = path.string() + ": no value to write";
        return false;
    }
    std::string xml = toXml(value);
    auto bytes = reinterpret_cast<const uint8_t*>(xml.data());
    return writeBytesAtomic(path, std::span(bytes, xml.size()), error);
}

}  // namespace tonvaro::plist
