#pragma once

namespace tonvaro {

// What a crash can leave in the data folders, cleared before the app's engine
// reads them: a bank import is finished or dropped, the staging folder and
// the temporary files of atomic writes are removed.
struct AppStartCleanup {
    AppStartCleanup();
};

}  // namespace tonvaro
