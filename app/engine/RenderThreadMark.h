#pragma once

namespace tonvaro {

// Whether the calling thread is inside the app engine's render block: a
// parameter applied there hands its tempo to Link without the lock.
bool insideAppRenderBlock();

// Marks the calling thread as rendering for the scope.
class AppRenderBlockScope {
public:
    AppRenderBlockScope();
    ~AppRenderBlockScope();
    AppRenderBlockScope(const AppRenderBlockScope&) = delete;
    AppRenderBlockScope& operator=(const AppRenderBlockScope&) = delete;
};

}  // namespace tonvaro
