#pragma once

namespace tonvaro {

class QBDSP;
class TransportPanel;

// The tap button in loop mode. Pressing it loops the bar playing, or ends
// a loop that is set; releasing it in a later bar stretches the loop to that
// bar. In song mode the loop covers the song position's pattern.
void loopButtonPressed(QBDSP& engine, TransportPanel& panel);
void loopButtonReleased(QBDSP& engine, TransportPanel& panel);

}  // namespace tonvaro
