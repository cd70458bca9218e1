#pragma once

#include <stdexcept>
#include <string>

namespace tonvaro {

// Raised when a built-in resource is malformed: the engine cannot run
// without it.
class ResourceError : public std::runtime_error {
public:
    ResourceError(std::string name, std::string reason)
        : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)) {}
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

private:
    std::string name_;
    std::string reason_;
};

// Loads the built-in band-limited saw table ("tavsawopen64x1024") into
// QBDSP::wavetable; throws ResourceError when it is missing or not exactly
// 64 × 1024 floats.
void loadBuiltInWavetable();

// Fills QBDSP::wavesin with one sine period.
void computeSineTable();

// The content shared by every engine of the process: pattern store with the
// factory and user patterns, part presets, options notice, grooves.
void loadSharedContent();

// Runs the three loads above once per process; an engine constructed later
// reuses what the first one loaded. A failed load is tried again next time.
void loadProcessWideContent();

}  // namespace tonvaro
