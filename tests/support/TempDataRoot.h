#pragma once

#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::test {

// A fresh, empty data root for one test (TONVARO_HOME for its lifetime).
using TempDataRoot = files::ScratchDataRoot;

}  // namespace tonvaro::test
