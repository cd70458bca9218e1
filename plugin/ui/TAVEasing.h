#pragma once

namespace tonvaro {

// The exponential ease-out of the list's settling and the cell's sliding
// button: (1 − e^(−6t)) / (1 − e^(−6)) in single precision, so the progress
// is exactly 1 at t = 1.
double tavExponentialEaseOut(double t);

}  // namespace tonvaro
