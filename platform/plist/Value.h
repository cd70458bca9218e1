#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tonvaro::plist {

class Value;
using Dictionary = std::map<std::string, Value>;
using Array = std::vector<Value>;
using Data = std::vector<uint8_t>;

// A point in time as property lists store it.
struct Date {
    double secondsSinceReference = 0;  // seconds since 2001-01-01 00:00:00 UTC
    bool operator==(const Date&) const = default;
};

enum class Type { None, Dictionary, Array, String, Integer, Real, Bool, Data, Date };

// One property-list value. Integers and reals are distinct types: an integer
// never turns into a real or back, so a stored 3 and a stored 3.0 stay apart.
// None stands for "no value"; it has no stored form.
class Value {
public:
    Value() = default;
    Value(Dictionary value) : storage_(std::move(value)) {}
    Value(Array value) : storage_(std::move(value)) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(const char* value) : storage_(std::string(value ? value : "")) {}
    Value(int value) : storage_(int64_t(value)) {}
    Value(int64_t value) : storage_(value) {}
    Value(uint32_t value) : storage_(int64_t(value)) {}
    Value(double value) : storage_(value) {}
    Value(bool value) : storage_(value) {}
    Value(Data value) : storage_(std::move(value)) {}
    Value(Date value) : storage_(value) {}

    Type type() const { return Type(storage_.index()); }
    bool isNone() const { return type() == Type::None; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isArray() const { return type() == Type::Array; }
    bool isString() const { return type() == Type::String; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isBool() const { return type() == Type::Bool; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }

    // Typed access: null or nullopt when the value has another type.
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&storage_); }
    Dictionary* dictionary() { return std::get_if<Dictionary>(&storage_); }
    const Array* array() const { return std::get_if<Array>(&storage_); }
    Array* array() { return std::get_if<Array>(&storage_); }
    const std::string* string() const { return std::get_if<std::string>(&storage_); }
    const Data* data() const { return std::get_if<Data>(&storage_); }
    std::optional<int64_t> integer() const;
    std::optional<double> real() const;
    std::optional<bool> boolean() const;
    std::optional<Date> date() const;

    // An integer or a real, as a double.
    std::optional<double> number() const;

    // Dictionary lookup: null when the key is absent or this is no dictionary.
    const Value* find(std::string_view key) const;

    bool operator==(const Value& other) const { return storage_ == other.storage_; }

private:
    // The alternatives follow the order of Type, so index() is the type.
    std::variant<std::monostate, Dictionary, Array, std::string, int64_t, double, bool, Data, Date> storage_;
};

}  // namespace tonvaro::plist
