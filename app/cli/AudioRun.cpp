#include "app/cli/AudioRun.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "app/audio/TAVAudio.h"

namespace tonvaro {

namespace {

// The backend asked for, or the first the machine offers, and why the ones
// before it were passed over.
audio::Backend chooseBackend(const CommandLine& line, std::ostream& out) {
    if (line.backend) return *line.backend;
    std::vector<std::string> passedOver;
    const audio::Backend backend = TAVAudio::pickBackend(&passedOver);
    out << "tonvaro: picked " << audio::backendName(backend) << " audio";
    for (std::size_t i = 0; i < passedOver.size(); ++i) out << (i == 0 ? " (passed over " : "; ") << passedOver[i];
    out << (passedOver.empty() ? "\n" : ")\n");
    return backend;
}

}  // namespace

AudioRun::~AudioRun() {
    host_.stopAudio();
    host_.setOutputTap(nullptr);
}

bool AudioRun::start(const CommandLine& line, std::ostream& out, std::ostream& err) {
    std::string error;
    // The file is made before anything plays, so a path that cannot be
    // written ends the run at once; the recorder then sees the first block.
    if (!line.wavPath.empty()) {
        recorder_ = WavRecorder::open(line.wavPath, line.sampleRate, &error);
        if (!recorder_) {
            err << "tonvaro: cannot record " << error << "\n";
            return false;
        }
        host_.setOutputTap(recorder_.get());
    }
    const audio::Backend backend = chooseBackend(line, out);
    // A device named on the command line is what the user wants to hear:
    // without it the run ends instead of playing to nothing.
    if (!host_.startAudio(backend, line.outputRequest()) && !line.device.empty()) {
        err << "tonvaro: --device " << line.device << " cannot be played: " << host_.failure() << "\n";
        return false;
    }
    out << "tonvaro: " << host_.status() << "\n" << std::flush;
    if (recorder_) {
        const auto frames = line.seconds ? std::optional(framesFor(*line.seconds)) : std::nullopt;
        if (!recorder_->start(host_.sampleRate(), frames, &error)) {
            err << "tonvaro: cannot record " << error << "\n";
            return false;
        }
    }
    return true;
}

void AudioRun::poll(std::ostream& out, std::ostream& err) {
    if (host_.poll()) out << "tonvaro: " << host_.status() << "\n" << std::flush;
    if (!recorder_ || recordingEnded_) return;
    if (const uint64_t lost = recorder_->takeLostFrames())
        err << "tonvaro: the WAV writer fell behind: " << lost << " frames of " << recorder_->path().string()
            << " are silence\n" << std::flush;
    if (host_.sampleRate() != recorder_->sampleRate()) {
        err << "tonvaro: the sample rate changed to " << host_.sampleRate() << " Hz: the recording ends here\n";
        // The render thread may still be inside the recorder: it is kept
        // until the output stops.
        host_.setOutputTap(nullptr);
        finishRecording(out, err);
    }
}

std::optional<uint64_t> AudioRun::framesRecorded() const {
    return recorder_ ? std::optional(recorder_->framesPlayed()) : std::nullopt;
}

uint64_t AudioRun::framesFor(double seconds) const { return uint64_t(std::llround(seconds * host_.sampleRate())); }

bool AudioRun::stop(std::ostream& out, std::ostream& err) {
    host_.stopAudio();
    host_.setOutputTap(nullptr);
    return !recorder_ || recordingEnded_ || finishRecording(out, err);
}

bool AudioRun::finishRecording(std::ostream& out, std::ostream& err) {
    std::string error;
    const bool written = recorder_->finish(&error);
    if (written)
        out << "tonvaro: wrote " << recorder_->path().string() << " ("
            << double(recorder_->framesWritten()) / recorder_->sampleRate() << " s)\n";
    else
        err << "tonvaro: cannot record " << error << "\n";
    recordingEnded_ = true;
    return written;
}

}  // namespace tonvaro
