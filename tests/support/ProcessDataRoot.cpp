#include "platform/files/ScratchDataRoot.h"

namespace {

// Every test process works in a data root of its own, so no test reads or
// writes the user's real data; tests that need a fresh root per test make a
// ScratchDataRoot of their own on top of it.
const tonvaro::files::ScratchDataRoot processDataRoot;

}  // namespace
