#pragma once

namespace tonvaro {

class SampleCache;

// The first start's example loops: each bundled loop is copied into the
// documents folder (an existing file of that name is kept) and added to
// the sample pool, the Breakbeat and HipHop loops as factory samples. A loop
// missing from the resources is left out.
void importExampleLoops(SampleCache& pool);

}  // namespace tonvaro
