#include "tools/tonvaro-render/RenderArguments.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/QBDSP.h"

namespace tonvaro {

namespace {

constexpr int kMinRate = 8000, kMaxRate = 384000;
constexpr int kMaxBars = 10000;
constexpr double kMaxSeconds = 24 * 3600;

template <typename Number>
std::optional<Number> parseNumber(const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    auto [stop, status] = std::from_chars(text.data(), end, value);
    if (status != std::errc() || stop != end) return std::nullopt;
    return value;
}

template <typename Number>
bool readInRange(const std::string& text, Number low, Number high, Number& out) {
    auto value = parseNumber<Number>(text);
    if (!value || !(*value >= low && *value <= high)) return false;
    out = *value;
    return true;
}

std::optional<audiofile::SampleEncoding> encodingNamed(const std::string& text) {
    if (text == "16") return audiofile::SampleEncoding::Pcm16;
    if (text == "24") return audiofile::SampleEncoding::Pcm24;
    if (text == "32f") return audiofile::SampleEncoding::Float32;
    return std::nullopt;
}

// Each option reads its value into the arguments; false when it is not valid.
using OptionReader = std::function<bool(const std::string&, RenderArguments&)>;

const std::map<std::string, OptionReader>& optionReaders() {
    static const std::map<std::string, OptionReader> readers = {
        {"--rate", [](const std::string& v, RenderArguments& a) { return readInRange(v, kMinRate, kMaxRate, a.sampleRate); }},
        {"--block",
         [](const std::string& v, RenderArguments& a) { return readInRange(v, 1u, kMaxFramesPerSpan, a.blockFrames); }},
        {"--bars",
         [](const std::string& v, RenderArguments& a) {
             int bars = 0;
             if (!readInRange(v, 1, kMaxBars, bars)) return false;
             a.bars = bars;
             return true;
         }},
        {"--seconds",
         [](const std::string& v, RenderArguments& a) {
             double seconds = 0;
             if (!readInRange(v, 0.0, kMaxSeconds, seconds) || !(seconds > 0)) return false;
             a.seconds = seconds;
             return true;
         }},
        {"--format",
         [](const std::string& v, RenderArguments& a) {
             auto encoding = encodingNamed(v);
             if (encoding) a.encoding = *encoding;
             return encoding.has_value();
         }},
        {"--bus", [](const std::string& v, RenderArguments& a) { return readInRange(v, 0, kOutputBusses - 1, a.bus); }},
    };
    return readers;
}

std::optional<RenderArguments> refuse(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::optional<RenderArguments> RenderArguments::parse(std::span<const std::string> arguments, std::string* error) {
    RenderArguments parsed;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            parsed.helpRequested = true;
            return parsed;
        }
        if (argument.size() > 1 && argument[0] == '-') {
            auto reader = optionReaders().find(argument);
            if (reader == optionReaders().end()) return refuse(error, "unknown option " + argument);
            if (i + 1 == arguments.size()) return refuse(error, argument + " needs a value");
            if (!reader->second(arguments[++i], parsed))
                return refuse(error, "invalid value for " + argument + ": " + arguments[i]);
            continue;
        }
        positional.push_back(argument);
    }
    if (parsed.bars && parsed.seconds) return refuse(error, "give --bars or --seconds, not both");
    if (positional.size() != 2) return refuse(error, "expected a pattern and an output file");
    parsed.pattern = positional[0];
    parsed.output = positional[1];
    if (!parsed.seconds && !parsed.bars) parsed.bars = 4;
    return parsed;
}

const char* RenderArguments::usage() {
    return "usage: tonvaro-render [--rate HZ] [--block FRAMES] [--bars N | --seconds S] [--format 16|24|32f]\n"
           "                      [--bus N] PATTERN OUT.wav\n"
           "  PATTERN   a pattern as the screen names it (factory A00..D99, user U00..U255)\n"
           "            or the path of a pattern property list\n"
           "  --rate    sample rate in Hz, 8000-384000 (default 48000)\n"
           "  --block   frames per render block, 1-4100 (default 512)\n"
           "  --bars    bars to render from beat 0 at the pattern's tempo (default 4)\n"
           "  --seconds seconds to render instead of bars\n"
           "  --format  16- or 24-bit integer or 32-bit float samples (default 24)\n"
           "  --bus     output bus 0-7; 0 is the full mix (default 0)\n";
}

}  // namespace tonvaro
