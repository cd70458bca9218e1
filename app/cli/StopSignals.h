#pragma once

#include <atomic>
#include <csignal>

namespace tonvaro {

// While it lives, SIGINT and SIGTERM ask the run to end instead of killing
// the process, so that a run stopped from outside still saves its settings,
// finishes its recording and leaves its devices cleanly, whenever the signal
// comes (also while the app is still starting up). One at a time.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool requested() const { return requested_.load(); }

private:
    static void onSignal(int);
    static inline std::atomic<bool> requested_{false};
    using Handler = void (*)(int);
    Handler previousInt_;
    Handler previousTerm_;
};

}  // namespace tonvaro
