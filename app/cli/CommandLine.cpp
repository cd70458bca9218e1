#include "app/cli/CommandLine.h"

#include <charconv>
#include <cmath>

#include "tools/tonvaro-render/PatternReference.h"

namespace tonvaro {

namespace {

constexpr double kLowestRate = 8000, kHighestRate = 192000;
constexpr uint32_t kLargestPeriod = 8192;

std::optional<double> number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

}  // namespace

const char* CommandLine::usage() {
    return "usage: tonvaro [--audio jack|alsa|none] [--device NAME] [--rate HZ] [--period FRAMES]\n"
           "               [--headless] [--pattern CODE] [--seconds S] [--wav OUT.wav]\n"
           "               [--layout tablet|wide-tablet|phone|notched-phone] [FILE...]\n"
           "  CODE is a factory pattern A01..D99 or a user pattern U000..U255 (default A01);\n"
           "  FILE is a pattern, bank or song archive to open.\n";
}

audio::OutputRequest CommandLine::outputRequest() const {
    audio::OutputRequest request;
    request.device = device;
    request.sampleRate = sampleRate;
    request.periodFrames = periodFrames;
    return request;
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string* error) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--headless") {
            line.headless = true;
            continue;
        }
        if (option == "--help" || option == "-h") {
            line.help = true;
            continue;
        }
        if (option.rfind("-", 0) != 0) {
            line.documents.push_back(option);
            continue;
        }
        if (i + 1 >= args.size()) {
            fail(error, option.rfind("--", 0) == 0 ? option + " needs a value" : "unknown argument " + option);
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (option == "--audio") {
            line.backend = audio::parseBackend(value);
            if (!line.backend) {
                fail(error, "--audio takes jack, alsa or none, not " + value);
                return std::nullopt;
            }
        } else if (option == "--device") {
            line.device = value;
        } else if (option == "--rate") {
            auto rate = number(value);
            if (!rate || *rate < kLowestRate || *rate > kHighestRate) {
                fail(error, "--rate takes a sample rate from 8000 to 192000 Hz, not " + value);
                return std::nullopt;
            }
            line.sampleRate = *rate;
        } else if (option == "--period") {
            auto frames = number(value);
            if (!frames || *frames < 16 || *frames > kLargestPeriod || *frames != std::floor(*frames)) {
                fail(error, "--period takes a whole number of frames from 16 to 8192, not " + value);
                return std::nullopt;
            }
            line.periodFrames = uint32_t(*frames);
        } else if (option == "--pattern") {
            const PatternReference reference = PatternReference::parse(value);
            const auto* code = std::get_if<int32_t>(&reference.target);
            if (!code) {
                fail(error, "--pattern takes a pattern code A01..D99 or U000..U255, not " + value);
                return std::nullopt;
            }
            line.pattern = *code;
        } else if (option == "--seconds") {
            auto seconds = number(value);
            if (!seconds || *seconds <= 0) {
                fail(error, "--seconds takes a positive number of seconds, not " + value);
                return std::nullopt;
            }
            line.seconds = *seconds;
        } else if (option == "--layout") {
            line.layout = value;
        } else if (option == "--wav") {
            line.wavPath = value;
        } else {
            fail(error, "unknown option " + option);
            return std::nullopt;
        }
    }
    return line;
}

}  // namespace tonvaro
