#include "app/ui/panel/TAVRater.h"

#include <chrono>
#include <cmath>

#include "platform/files/UserDefaults.h"

namespace tonvaro {

namespace {

constexpr const char* kState = "TAVRATER_STATE";
constexpr const char* kUses = "TAVRATER_USES";
constexpr const char* kEvents = "TAVRATER_SIG_EVENTS";
constexpr const char* kStartDay = "TAVRATER_START_DAY";
constexpr const char* kVersion = "TAVRATER_VERSION";
constexpr double kReferenceDateUnixSeconds = 978307200;  // 2001-01-01 00:00 UTC

struct Thresholds {
    double events, uses, days;
};
constexpr Thresholds kThresholds[] = {{60, 10, 5}, {30, 30, 15}, {100, 40, 40}};

files::UserDefaults& defaults() { return files::UserDefaults::standard(); }

double number(const char* key, double absent) {
    const plist::Value* value = defaults().value(key);
    auto n = value ? value->number() : std::nullopt;
    return n && std::isfinite(*n) ? *n : absent;
}

int64_t integer(const char* key) { return int64_t(number(key, 0)); }

}  // namespace

double TAVRater::today() {
    const double unix = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return (unix - kReferenceDateUnixSeconds) / 86400;
}

void TAVRater::appLaunched(const std::string& version, double day) {
    if (!defaults().value(kStartDay)) defaults().set(kStartDay, day);
    const plist::Value* seen = defaults().value(kVersion);
    const std::string* seenVersion = seen ? seen->string() : nullptr;
    if (!seenVersion || *seenVersion != version) {
        const bool updatedAfterPrompt = seenVersion && integer(kState) == 1;
        defaults().set(kVersion, version);
        if (updatedAfterPrompt) {
            resetCounters(day);
            defaults().set(kState, int64_t(2));
        }
    }
    defaults().set(kUses, integer(kUses) + 1);
    defaults().synchronize();
}

void TAVRater::significantEvent(double weight) {
    defaults().set(kEvents, number(kEvents, 0) + weight);
    defaults().synchronize();
}

bool TAVRater::rate(double day) {
    const int64_t state = integer(kState);
    if (state < 0 || state > 2) return false;
    const Thresholds& t = kThresholds[state];
    return number(kEvents, 0) >= t.events && double(integer(kUses)) >= t.uses &&
           day - number(kStartDay, day) >= t.days;
}

void TAVRater::resetCounters(double day) {
    defaults().set(kStartDay, day);
    defaults().set(kEvents, 0.0);
    defaults().set(kUses, int64_t(0));
    defaults().synchronize();
}

}  // namespace tonvaro
