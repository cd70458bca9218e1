#pragma once

#include "platform/rt.h"

namespace tonvaro {

// Whether the calling thread is inside the app engine's render block: a
// parameter applied there hands its tempo to Link without the lock.
TONVARO_RT bool insideAppRenderBlock();
TONVARO_RT void markAppRenderBlock(bool inside);

// Marks the calling thread as rendering for the scope.
class AppRenderBlockScope {
public:
    AppRenderBlockScope() { markAppRenderBlock(true); }
    ~AppRenderBlockScope() { markAppRenderBlock(false); }
    AppRenderBlockScope(const AppRenderBlockScope&) = delete;
    AppRenderBlockScope& operator=(const AppRenderBlockScope&) = delete;
};

}  // namespace tonvaro
