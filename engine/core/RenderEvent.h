#pragma once

// The host's render events belong to the plug-in unit surface; the engine
// takes them as the host delivers them.
#include "platform/unit/RenderEvent.h"
