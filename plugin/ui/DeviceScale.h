#pragma once

namespace tonvaro {

// The device's drawing scale, process-wide: 1 until the plug-in shell sets it
// (4 before the panel is built). The sprite-sheet cache picks its sheet files
// by it. A factor that is not positive sets 1.
float deviceScaleFactor();
void setDeviceScaleFactor(float factor);

}  // namespace tonvaro
