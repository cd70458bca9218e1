#pragma once

#include <atomic>

#include <lv2/worker/worker.h>

#include "platform/rt.h"
#include "platform/unit/UnitBase.h"

namespace tonvaro::lv2 {

// Carries the unit's deferred work (the engine's main-thread requests:
// pattern loads, the stop follow-up) to the host's worker thread. At the end
// of a block in which work waits, the render thread schedules one run of the
// worker; the worker does the work off the audio thread and answers, and the
// answer, delivered before a later block, allows the next scheduling. A host
// without the worker feature leaves the work undone.
class Lv2RequestWorker {
public:
    Lv2RequestWorker(unit::UnitBase& unit, const LV2_Worker_Schedule* schedule) : unit_(unit), schedule_(schedule) {}

    bool available() const { return schedule_ && schedule_->schedule_work; }

    TONVARO_RT void scheduleIfWaiting();
    LV2_Worker_Status work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle);
    TONVARO_RT LV2_Worker_Status workResponse();

private:
    unit::UnitBase& unit_;
    const LV2_Worker_Schedule* schedule_;
    std::atomic<bool> scheduled_{false};
};

}  // namespace tonvaro::lv2
