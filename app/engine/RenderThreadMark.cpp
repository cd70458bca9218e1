#include "app/engine/RenderThreadMark.h"

namespace tonvaro {

namespace {
thread_local bool rendering = false;
}

bool insideAppRenderBlock() { return rendering; }
AppRenderBlockScope::AppRenderBlockScope() { rendering = true; }
AppRenderBlockScope::~AppRenderBlockScope() { rendering = false; }

}  // namespace tonvaro
