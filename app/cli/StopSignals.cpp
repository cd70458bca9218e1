/*
 * Turns SIGINT and SIGTERM into one shared flag, cleared on construction, and puts the earlier
 * handlers back on destruction.
 */
#include "app/cli/StopSignals.h"

namespace tonvaro {

StopSignals::StopSignals() {
    requested_ = false;
    previousInt_ = std::signal(SIGINT, onSignal);
    previousTerm_ = std::signal(SIGTERM, onSignal);
}

StopSignals::~StopSignals() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
}

void StopSignals::onSignal(int) { requested_.store(true); }

}  // namespace tonvaro
