/*
 * Turns the name of a sound into the numeric type code a part is given. The text is first tried as
 * a full name, among the synthesizers and then in the catalogue, and only then as "group:index",
 * whose code is computed. A computed code counts only if the catalogue lists it.
 */
#include "tools/factorycontent/SoundTypes.h"

#include <charconv>
#include <string_view>

#include "engine/core/QBParameters.h"

namespace tonvaro::factorycontent {

namespace {

constexpr int32_t kDrumGroupSize = 256;
constexpr int32_t kInstrumentBase = 0x8000;

// Groups 1-12 of the factory sound bank.
constexpr const char* kDrumGroups[] = {"kick", "snare",  "clap", "hat",    "openhat", "tom",  "rim",
                                       "cymbal", "perc", "fx",   "bass",   "stab",    nullptr};

// The whole text must be digits, with an optional minus: "2x" and an empty text give none.
std::optional<int32_t> number(std::string_view text) {
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Calls `visit`(code, name) for every sound of the catalogue.
template <typename Visit>
void forEachSound(const plist::Value& catalogue, Visit visit) {
    // The catalogue is a dictionary of groups, each with an array "I" of items that hold a code
    // "#" and a name "N". Entries of another shape are skipped without an error.
    const plist::Dictionary* groups = catalogue.dictionary();
    if (!groups) return;
    for (const auto& [key, group] : *groups) {
        const plist::Value* items = group.find("I");
        if (!items || !items->array()) continue;
        for (const plist::Value& item : *items->array()) {
            const plist::Value* code = item.find("#");
            const plist::Value* name = item.find("N");
            if (code && code->integer() && name && name->string()) visit(int32_t(*code->integer()), *name->string());
        }
    }
}

bool offered(int32_t code, const plist::Value& catalogue) {
    bool found = false;
    forEachSound(catalogue, [&](int32_t c, const std::string&) { found = found || c == code; });
    return found;
}

// Indexes count from 1 and codes from 0, so "kick:2" is 1 * 256 + 2 - 1 = 257 and "instrument:1"
// is 0x8000. The result may be a code that no sound has; resolvePartType checks that.
std::optional<int32_t> codeOfIndexedSound(std::string_view group, std::string_view index) {
    const std::optional<int32_t> n = number(index);
    if (!n || *n < 1) return std::nullopt;
    if (group == "instrument") return kInstrumentBase + *n - 1;
    for (int k = 0; kDrumGroups[k]; ++k)
        if (group == kDrumGroups[k]) return (k + 1) * kDrumGroupSize + *n - 1;
    return std::nullopt;
}

// A synthesizer wins over a catalogue sound of the same name, and among catalogue sounds the first
// one visited wins.
std::optional<int32_t> codeOfName(const std::string& name, const plist::Value& catalogue) {
    for (const auto& [code, synthName] : synthNames())
        if (synthName == name) return code;
    std::optional<int32_t> found;
    forEachSound(catalogue, [&](int32_t code, const std::string& soundName) {
        if (!found && soundName == name) found = code;
    });
    return found;
}

}  // namespace

std::optional<int32_t> resolvePartType(const std::string& type, const plist::Value& catalogue) {
    // Trying the name first lets a catalogue sound with a colon in its name be found. Synthesizer
    // codes returned here need not be in the catalogue.
    if (std::optional<int32_t> named = codeOfName(type, catalogue)) return named;
    const std::size_t colon = type.find(':');
    if (colon == std::string::npos) return std::nullopt;
    std::optional<int32_t> code = codeOfIndexedSound(std::string_view(type).substr(0, colon),
                                                     std::string_view(type).substr(colon + 1));
    if (!code || !offered(*code, catalogue)) return std::nullopt;
    return code;
}

}  // namespace tonvaro::factorycontent
