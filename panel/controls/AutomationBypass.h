#pragma once

#include "engine/core/QBParam.h"

namespace tonvaro {

class QBDSP;

// The parameter whose automation a value control's gesture holds off while
// the finger moves it, so that playback does not fight the finger. The
// address is kept, so that the same one is let go even if the current part
// changed meanwhile.
class AutomationBypass {
public:
    // Holds off `address` when the control may record, nothing records yet
    // and the address is bound.
    void holdIfFree(QBDSP& e, bool canRecord, QBParam address);
    // Lets the held address go (with no engine, only forgets it).
    void release(QBDSP* e);

private:
    QBParam address_ = 0;  // 0 for none
};

}  // namespace tonvaro
