#pragma once

// The host's musical-context and transport-state blocks belong to the plug-in
// unit surface; the engine calls them as the host hands them over.
#include "platform/unit/HostBlocks.h"
