#include "platform/plist/Value.h"

namespace tonvaro::plist {

template <typename T>
static std::optional<T> optionalOf(const T* value) {
    if (!value) return std::nullopt;
    return *value;
}

std::optional<int64_t> Value::integer() const { return optionalOf(std::get_if<int64_t>(&storage_)); }

std::optional<double> Value::real() const { return optionalOf(std::get_if<double>(&storage_)); }

std::optional<bool> Value::boolean() const { return optionalOf(std::get_if<bool>(&storage_)); }

std::optional<Date> Value::date() const { return optionalOf(std::get_if<Date>(&storage_)); }

std::optional<double> Value::number() const {
    if (auto i = integer()) return double(*i);
    return real();
}

const Value* Value::find(std::string_view key) const {
    const Dictionary* entries = dictionary();
    if (!entries) return nullptr;
    // std::map<std::string, ...> has no transparent lookup, so look up by a copy.
    auto it = entries->find(std::string(key));
    return it == entries->end() ? nullptr : &it->second;
}

}  // namespace tonvaro::plist
