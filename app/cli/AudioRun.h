#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>

#include "app/cli/CommandLine.h"
#include "app/cli/WavRecorder.h"

namespace tonvaro {

class TAVAudio;

// The audio side of a run, as the command line asks for it: the output
// (the one named, or the first the machine offers, saying why the others
// were passed over) and the --wav recording of everything it plays. Both
// the window and the headless run use it.
class AudioRun {
public:
    explicit AudioRun(TAVAudio& host) : host_(host) {}
    ~AudioRun();

    // Checks the recording's path, then starts the output. False, having
    // said why on `err`, when the run must end: the WAV file cannot be
    // written, or the device named with --device cannot be played.
    bool start(const CommandLine& line, std::ostream& out, std::ostream& err);

    // Main-loop duty: a lost device, a writer that fell behind, a sample
    // rate changed under the recording (which ends it there).
    void poll(std::ostream& out, std::ostream& err);

    bool recording() const { return recorder_ != nullptr; }
    // Frames played since the start, or none without a recording.
    std::optional<uint64_t> framesRecorded() const;
    // The frames a run of `seconds` records at the output's rate.
    uint64_t framesFor(double seconds) const;

    // Stops the output and puts the recording in place. False, having said
    // why, when the file could not be written.
    bool stop(std::ostream& out, std::ostream& err);

private:
    bool finishRecording(std::ostream& out, std::ostream& err);

    TAVAudio& host_;
    std::unique_ptr<WavRecorder> recorder_;
    bool recordingEnded_ = false;
};

}  // namespace tonvaro
