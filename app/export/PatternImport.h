#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tonvaro {

class AppEngine;

// "Import to New": the pattern archive goes into the first empty user slot,
// which is opened first. The import writes into the current pattern, so it
// only runs once the engine has switched to the new slot: a switch that has
// not happened leaves the previous pattern untouched and reports a failure.
// `openSlot` opens a pattern as the panel does (stopping the transport when
// it plays); without one the engine switches to the slot directly.
// 1 imported, 0 failed, -1 no empty slot.
int importPatternToNewSlot(AppEngine& engine, const std::string& archivePath,
                           const std::function<void(int32_t slot)>& openSlot = {});

}  // namespace tonvaro
