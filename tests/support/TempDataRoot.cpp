#include "tests/support/TempDataRoot.h"

namespace {

// Every test process works in a data root of its own, so no test reads or
// writes the user's real data; tests that need a fresh root per test use
// TempDataRoot on top of it.
const tonvaro::test::TempDataRoot processDataRoot;

}  // namespace
