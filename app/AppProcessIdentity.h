#pragma once

#include "engine/store/ChangeNotices.h"

namespace tonvaro {

// Marks this process as the app. AppEngine derives from it ahead of the
// engine, so the mark is set before the engine's construction answers the
// change notices in the shared options file: otherwise the first engine
// would lower the multi-output plug-in's flags in the app's place.
struct AppProcessIdentity {
    AppProcessIdentity() { ChangeNotices::setThisExecutable(Executable::App); }
};

}  // namespace tonvaro
