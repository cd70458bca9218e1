#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi/MidiOutput.h"
#include "platform/time/HostTime.h"
#include "tests/platform/midi/JackMidiReader.h"
#include "tests/support/AppPatternReference.h"
#include "tests/support/JackTestClient.h"
#include "tests/support/PrivateJackServer.h"

// Timing over a JACK server of the benchmark's own (dummy backend, 48 kHz,
// 256-frame periods, not real time): how close to their stamps timed MIDI
// messages land, and how close to the pattern's grid the headless app's steps
// reach its ports. Both depend on how loaded the machine is, so they are
// figures to watch here rather than bounds in the tests. Reported as
// counters: on an idle machine the MIDI error stays under a millisecond and
// every step lies within a frame of its place.

namespace {

using namespace tonvaro;
using namespace std::chrono_literals;

test::PrivateJackServer& server() {
    static test::PrivateJackServer own("tonvaro-bench-" + std::to_string(getpid()));
    return own;
}

// Timed notes spread over a second, between cycle edges, queued well ahead.
void MidiStampToFrame(benchmark::State& state) {
    server();
    double worst = 0, sum = 0;
    size_t count = 0;
    for (auto _ : state) {
        test::JackMidiReader reader("tonvaro-bench-reader", 256);
        midi::MidiOutput output(midi::MidiApi::Jack, "tonvaro-bench-app");
        if (!reader.ok() || !output.connect(reader.portName())) {
            state.SkipWithError("no JACK server");
            return;
        }
        std::this_thread::sleep_for(200ms);
        const uint64_t start = hosttime::now() + 200'000'000;
        constexpr int kNotes = 48;
        for (int i = 0; i < kNotes; ++i) {
            const uint8_t note[] = {0x90, uint8_t(i), 100};
            output.send(note, 3, start + uint64_t(i) * 20'833'333 + uint64_t(i % 7) * 1'300'000);
        }
        for (auto waited = 0ms; waited < 5s && reader.count() < size_t(kNotes); waited += 10ms)
            std::this_thread::sleep_for(10ms);
        for (const auto& event : reader.events()) {
            const int i = event.bytes[1];
            const uint64_t stamp = start + uint64_t(i) * 20'833'333 + uint64_t(i % 7) * 1'300'000;
            const double error = std::abs(double(int64_t(event.hostTime) - int64_t(stamp))) / 1000;
            worst = std::max(worst, error);
            sum += error;
            ++count;
        }
    }
    state.counters["max_error_us"] = worst;
    state.counters["mean_error_us"] = count ? sum / double(count) : 0;
}
BENCHMARK(MidiStampToFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

// The lag within ±`reach` frames at which a stretch of the recording best
// matches the reference.
int bestLocalLag(const std::vector<float>& reference, const std::vector<float>& recording, size_t at, size_t from,
                 size_t length, int reach) {
    int best = 0;
    double bestError = 1e300;
    for (int lag = -reach; lag <= reach; ++lag) {
        double error = 0;
        for (size_t i = 0; i < length; ++i) {
            const double d = double(recording[at + i]) - double(reference[size_t(int64_t(from + i) + lag)]);
            error += d * d;
        }
        if (error < bestError) {
            bestError = error;
            best = lag;
        }
    }
    return best;
}

// The headless app's first factory pattern as it reaches its ports: each
// sixteenth compared with the exact rendering, step by step.
void AppStepsOnTheGrid(benchmark::State& state) {
    server();
    const auto home = std::filesystem::temp_directory_path() / ("tonvaro-jack-bench-" + std::to_string(getpid()));
    setenv("TONVARO_HOME", home.c_str(), 1);
    int offGrid = 0, steps = 0, worst = 0, takes = 0, cleanTakes = 0;
    for (auto _ : state) {
        test::JackTestClient recorder("tonvaro-bench-recorder", size_t(2 * 192000));
        const double rate = recorder.sampleRate();
        const pid_t app = fork();
        if (app == 0) {
            execl(TONVARO_APP, TONVARO_APP, "--headless", "--audio", "jack", "--seconds", "5",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        std::vector<std::string> ports;
        for (auto waited = 0ms; waited < 10s && ports.size() < 2; waited += 5ms) {
            ports = recorder.ports("^tonvaro:out_");
            std::this_thread::sleep_for(5ms);
        }
        const auto wanted = size_t(1.25 * rate);
        if (ports.size() == 2 && recorder.connectFrom(ports[0], ports[1])) {
            recorder.start();
            for (auto waited = 0ms; waited < 10s && recorder.framesRecorded() < wanted; waited += 10ms)
                std::this_thread::sleep_for(10ms);
        }
        kill(app, SIGTERM);
        waitpid(app, nullptr, 0);
        ++takes;
        const std::vector<float>& recording = recorder.left();
        size_t first = 0;
        while (first < recorder.framesRecorded() && recording[first] == 0.0f) ++first;
        if (recorder.framesRecorded() < wanted || first + 4096 >= wanted) continue;
        const std::vector<float> reference = test::appPatternReference(rate, size_t(6 * rate));
        const auto lag = test::alignment(reference, recording.data() + first, 64);
        if (!lag) continue;
        const double framesPerStep = rate * 15.0 / 120.0;
        const size_t count = size_t(double(wanted - first - 64) / framesPerStep);
        int takeOff = 0;
        for (size_t step = 1; step < count; ++step) {
            const auto at = first + size_t(double(step) * framesPerStep) - 16;
            const int local = bestLocalLag(reference, recording, at, *lag + (at - first), 256, 4);
            ++steps;
            worst = std::max(worst, std::abs(local));
            if (std::abs(local) > 1) ++takeOff;
        }
        offGrid += takeOff;
        if (takeOff == 0) ++cleanTakes;
    }
    std::filesystem::remove_all(home);
    state.counters["steps"] = steps;
    state.counters["steps_off_grid"] = offGrid;
    state.counters["worst_offset_frames"] = worst;
    state.counters["clean_takes"] = cleanTakes;
    state.counters["takes"] = takes;
}
BENCHMARK(AppStepsOnTheGrid)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
