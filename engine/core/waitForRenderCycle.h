#pragma once

namespace tonvaro {

class QBDSP;

// Waits for one render span to pass, so that everything queued before the
// call has been carried out. While a render thread runs, polls the render
// cycle flag every millisecond, at most 96 times, and returns whether it
// changed; when nothing renders, carries out the queued messages on the
// calling thread and returns true.
bool waitForRenderCycle(QBDSP& engine);

}  // namespace tonvaro
