/*
 * Builds the text on a setting's value button from the value, names and device state the caller
 * passes in SettingsValues. Some numbers have a format of their own, with a unit, a scale or a
 * fixed word; the rest look their value up by name. Device names are cut by whole UTF-8
 * characters, not bytes.
 */
#include "app/ui/settings/SettingsValueText.h"

#include <cmath>

#include "app/ui/settings/SettingsTable.h"
#include "engine/core/GlobalParameterAddresses.h"
#include "panel/ScreenText.h"
#include "app/ui/settings/AppSettingRows.h"

namespace tonvaro {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += isContinuationByte(c) ? 0 : 1;
    return count;
}

// The byte length of the first `characters` characters.
std::size_t bytesOfCharacters(std::string_view text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes are not counted, so the cut lands on the first byte of a character.
        // For "né7" and 2 characters, é fills bytes 1 and 2, and the result is 3.
        if (!isContinuationByte(text[i]) && seen++ == characters) return i;
    }
    return text.size();
}

std::optional<std::string> valueName(int32_t number, float value, const SettingsValues& values) {
    const auto names = values.names ? values.names(number) : settingValueNames(number);
    if (!names) return std::nullopt;
    // The fraction is dropped before the lookup. A missing table and a value without a name both
    // give an empty optional.
    const std::string* name = nameForValue(*names, static_cast<int32_t>(value));
    return name ? std::optional<std::string>(*name) : std::nullopt;
}

}  // namespace

std::string shortDeviceName(std::string_view name) {
    if (characterCount(name) < 14) return std::string(name);
    return std::string(name.substr(0, bytesOfCharacters(name, 12))) + "...";
}

std::optional<std::string> settingsValueText(int32_t number, const SettingsValues& values) {
    const auto value = [&](int32_t n) { return values.value ? values.value(n) : 0.0f; };
    // Numbers from 0x8000 up are actions, so the value callback is not asked about them.
    const float v = number < 0x8000 ? value(number) : 0.0f;
    switch (number) {
        case kSampleRateSetting: return screenText("%d Hz", static_cast<int>(v));
        case kMidiInChannel:
            // The channel matters in input mode 1; in the other modes its stored value is hidden
            // behind "All".
            if (static_cast<int>(value(kMidiInMode)) != 1) return std::string("All");
            return valueName(number, v, values);
        case kMidiClockLatency: {
            const double ms = v * 1000.0;
            // Repeated float steps can leave a tiny remainder in place of zero, which would print
            // as "-0.0 ms" when negative.
            if (std::fabs(ms) < 0.0001) return std::string("0.0 ms");
            return screenText("%.1f ms", ms);
        }
        // Rounded: steps of 1/127 stored as floats land a hair below whole numbers.
        case kMetronomeVolume: return screenText("%ld", std::lround(v * 127.0f));
        case kSkinHue:
        case kSkinScreenHue: return screenText("%d\u00B0", static_cast<int>(v));
        case kSkinBrightness:
        case kSkinSaturation:
        case kSkinScreenSaturation: return screenText("%d%%", static_cast<int>(v));
        case kSkinBarStyle:
            if (static_cast<int>(value(kBarSelectorModel)) != 1) return std::string("Black");
            return valueName(number, v, values);
        case kMidiInDevice: return shortDeviceName(values.midiInDevice);
        case kMidiOutDevice: return shortDeviceName(values.midiOutDevice);
        case kLinkItem:
            return std::string(values.followingHost || !values.linkEnabled ? "Disabled" : "Enabled");
        default: return valueName(number, v, values);
    }
}

}  // namespace tonvaro
