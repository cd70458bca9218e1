#pragma once

#include <string>

namespace tonvaro {

// Counts what a rating prompt would be asked on: launches, weighted notable
// actions and days, kept in the app's preferences ("TAVRATER_STATE",
// "TAVRATER_USES", "TAVRATER_SIG_EVENTS", "TAVRATER_START_DAY",
// "TAVRATER_VERSION"). There is no store to rate the app in, so it never
// prompts: `rate` only tells whether the thresholds are met. Main thread.
class TAVRater {
public:
    // Days since 2001-01-01, the preferences' day count.
    static double today();

    // At start-up and on every return to the foreground. A new version after
    // a prompt (state 1) restarts counting in state 2.
    static void appLaunched(const std::string& version, double day = today());
    static void significantEvent(double weight);
    // Whether the events, uses and days of the current state's thresholds are
    // all reached (state 0: 60, 10, 5; 1: 30, 30, 15; 2: 100, 40, 40).
    static bool rate(double day = today());
    static void resetCounters(double day = today());
};

}  // namespace tonvaro
