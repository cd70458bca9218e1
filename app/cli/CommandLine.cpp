/*
 * Walks the argument words once, left to right, and builds a single CommandLine, or stops at the
 * first word it refuses and hands back the reason. A word is a plain flag, an option that consumes
 * the word after it, or a document. One helper knows which options need a value, another checks
 * and stores that value, and the two must agree on the option names. The rule that ties two
 * options together is checked after the walk, so the order of the words does not matter to it.
 */
#include "app/cli/CommandLine.h"

#include <charconv>
#include <cmath>

#include "engine/store/PatternReference.h"

namespace tonvaro {

namespace {

// Both ends are allowed. The refusal texts in takeValue spell out the same numbers, so they change
// together.
constexpr double kLowestRate = 8000, kHighestRate = 192000;
constexpr double kSmallestPeriod = 16, kLargestPeriod = 8192;

// The whole text must be one number: from_chars tells where it stopped, so 48000x is refused for
// the character left over, and an empty text fails outright. The finite check is needed because
// from_chars also accepts inf and nan.
std::optional<double> number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A whole number within [lowest, highest], or none.
std::optional<double> wholeNumber(const std::string& text, double lowest, double highest) {
    const auto value = number(text);
    // 44100.5 differs from its floor and is refused, while 4.8e4 reads as 48000 and passes.
    if (!value || *value < lowest || *value > highest || *value != std::floor(*value)) return std::nullopt;
    return value;
}

// An option added here needs its branch in takeValue too, or its value is swallowed without
// effect.
bool isValueOption(const std::string& option) {
    for (const char* name : {"--audio", "--device", "--rate", "--period", "--pattern", "--seconds", "--layout", "--wav"})
        if (option == name) return true;
    return false;
}

// Reads the value of one option into the line; the reason when it is refused.
std::optional<std::string> takeValue(CommandLine& line, const std::string& option, const std::string& value) {
    // None means the value was accepted, the reverse of the number helpers above.
    if (option == "--audio") {
        line.backend = audio::parseBackend(value);
        if (!line.backend) return "--audio takes jack, alsa or none, not " + value;
    } else if (option == "--device") {
        if (value.empty()) return std::string("--device takes a device name, not an empty one");
        line.device = value;
    } else if (option == "--rate") {
        const auto rate = wholeNumber(value, kLowestRate, kHighestRate);
        if (!rate) return "--rate takes a whole sample rate from 8000 to 192000 Hz, not " + value;
        line.sampleRate = *rate;
    } else if (option == "--period") {
        const auto frames = wholeNumber(value, kSmallestPeriod, kLargestPeriod);
        if (!frames) return "--period takes a whole number of frames from 16 to 8192, not " + value;
        line.periodFrames = uint32_t(*frames);
    } else if (option == "--pattern") {
        const PatternReference reference = PatternReference::parse(value);
        // Null when the text parsed to something other than a numeric code; such a reference is
        // refused.
        const auto* code = std::get_if<int32_t>(&reference.target);
        if (!code) return "--pattern takes a pattern code as the screen shows it, A00..D99 or U00..U255, not " + value;
        line.pattern = *code;
    } else if (option == "--seconds") {
        const auto seconds = number(value);
        if (!seconds || *seconds <= 0) return "--seconds takes a positive number of seconds, not " + value;
        line.seconds = *seconds;
    } else if (option == "--layout") {
        const auto layout = parseDeviceLayout(value);
        if (!layout) return "--layout takes tablet, wide-tablet, phone or notched-phone, not " + value;
        line.layout = *layout;
    } else if (option == "--wav") {
        if (value.empty()) return std::string("--wav takes the path of a WAV file, not an empty one");
        line.wavPath = value;
    }
    return std::nullopt;
}

}  // namespace

const char* CommandLine::usage() {
    return "usage: tonvaro [--audio jack|alsa|none] [--device NAME] [--rate HZ] [--period FRAMES]\n"
           "               [--headless] [--pattern CODE] [--seconds S] [--wav OUT.wav]\n"
           "               [--layout tablet|wide-tablet|phone|notched-phone] [FILE...]\n"
           "  CODE is a pattern as the screen names it: factory A00..D99, user U00..U255\n"
           "  (default A00, the first factory pattern);\n"
           "  FILE is a pattern, bank or song archive or a sample to open in the window.\n";
}

audio::OutputRequest CommandLine::outputRequest() const {
    audio::OutputRequest request;
    request.device = device;
    request.sampleRate = sampleRate;
    request.periodFrames = periodFrames;
    return request;
}

// A repeated option keeps its last value, while documents add up in the order given. The error
// pointer may be null.
std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string* error) {
    const auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--headless") {
            line.headless = true;
        } else if (word == "--help" || word == "-h") {
            // Parsing goes on after a help request, so a bad word later still fails the whole
            // line.
            line.help = true;
        } else if (word.size() > 1 && word[0] == '-') {
            if (!isValueOption(word)) return fail("unknown option " + word);
            if (i + 1 >= args.size()) return fail(word + " needs a value");
            // The next word is taken as the value whatever it looks like, even with a leading
            // dash; the increment keeps the loop from reading it again.
            if (auto refused = takeValue(line, word, args[++i])) return fail(*refused);
        } else {
            // A lone dash lands here as well, since an option needs more than one character.
            line.documents.push_back(word);
        }
    }
    // Opening a file asks the user (import it? overwrite? which folder?),
    // which only the window can do.
    if (line.headless && !line.documents.empty())
        return fail("--headless cannot open " + line.documents.front() +
                    ": opening a file asks questions only the window can answer; leave out --headless");
    return line;
}

}  // namespace tonvaro
