#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

namespace tonvaro::test {

// A JACK client of the test's own that records what reaches its two input
// ports into room reserved beforehand. Constructed only when a server runs.
class JackTestClient {
public:
    JackTestClient(const char* name, size_t capacityFrames) : left_(capacityFrames), right_(capacityFrames) {
        client_ = jack_client_open(name, JackNoStartServer, nullptr);
        if (!client_) return;
        in_[0] = jack_port_register(client_, "in_L", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        in_[1] = jack_port_register(client_, "in_R", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client_, &JackTestClient::process, this);
        jack_set_xrun_callback(client_, &JackTestClient::xrun, this);
        jack_activate(client_);
    }
    ~JackTestClient() {
        if (client_) jack_client_close(client_);
    }
    JackTestClient(const JackTestClient&) = delete;
    JackTestClient& operator=(const JackTestClient&) = delete;

    bool ok() const { return client_ && in_[0] && in_[1]; }
    // The name the server gave the client (another client may hold the one asked for).
    std::string name() const { return client_ ? jack_get_client_name(client_) : ""; }
    double sampleRate() const { return client_ ? jack_get_sample_rate(client_) : 0; }

    // Full names of the ports whose name matches the pattern.
    std::vector<std::string> ports(const std::string& pattern) const {
        std::vector<std::string> names;
        const char** found = jack_get_ports(client_, pattern.c_str(), nullptr, 0);
        for (const char** p = found; p && *p; ++p) names.emplace_back(*p);
        if (found) jack_free(static_cast<void*>(found));
        return names;
    }
    // Connects two output ports to the client's inputs; a connection made by
    // an earlier call counts as made.
    bool connectFrom(const std::string& left, const std::string& right) {
        const auto made = [](int result) { return result == 0 || result == EEXIST; };
        return made(jack_connect(client_, left.c_str(), jack_port_name(in_[0]))) &&
               made(jack_connect(client_, right.c_str(), jack_port_name(in_[1])));
    }

    // Recording begins at the next period after this call.
    void start() { armed_.store(true, std::memory_order_release); }
    // The server's xruns (a client, this one or another, missed its cycle)
    // since the client started.
    int xruns() const { return xruns_.load(std::memory_order_acquire); }
    size_t framesRecorded() const { return recorded_.load(std::memory_order_acquire); }
    const std::vector<float>& left() const { return left_; }
    const std::vector<float>& right() const { return right_; }

private:
    static int xrun(void* arg) {
        static_cast<JackTestClient*>(arg)->xruns_.fetch_add(1, std::memory_order_acq_rel);
        return 0;
    }
    static int process(jack_nframes_t frames, void* arg) {
        auto* self = static_cast<JackTestClient*>(arg);
        if (!self->armed_.load(std::memory_order_acquire)) return 0;
        const auto* l = static_cast<const float*>(jack_port_get_buffer(self->in_[0], frames));
        const auto* r = static_cast<const float*>(jack_port_get_buffer(self->in_[1], frames));
        const size_t at = self->recorded_.load(std::memory_order_relaxed);
        size_t n = 0;
        for (; n < frames && at + n < self->left_.size(); ++n) {
            self->left_[at + n] = l[n];
            self->right_[at + n] = r[n];
        }
        self->recorded_.store(at + n, std::memory_order_release);
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* in_[2] = {};
    std::vector<float> left_, right_;
    std::atomic<size_t> recorded_{0};
    std::atomic<bool> armed_{false};
    std::atomic<int> xruns_{0};
};

}  // namespace tonvaro::test
