#include "app/engine/RenderThreadMark.h"

namespace tonvaro {

namespace {
// The program's own thread-local, placed with the program's threads at their
// start: reading or writing it never allocates.
thread_local bool rendering = false;
}  // namespace

bool insideAppRenderBlock() { return TONVARO_RT_TRUSTED(rendering); }
void markAppRenderBlock(bool inside) { TONVARO_RT_TRUSTED(rendering = inside); }

}  // namespace tonvaro
