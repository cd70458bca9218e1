#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <thread>

#include "platform/audio/AudioOutput.h"

namespace tonvaro::test {

// A JACK server of the test's own, named by the test, which the test can take
// away. It is stopped as a user would stop it, so that it leaves the
// system's table of servers (which holds only a few); a name of the test's
// own is reused even when a crashed run left it behind.
class PrivateJackServer {
public:
    explicit PrivateJackServer(std::string name) : name_(std::move(name)) {
        const char* previous = std::getenv("JACK_DEFAULT_SERVER");
        if (previous) previous_ = previous;
        setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        pid_ = fork();
        if (pid_ == 0) {
            setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execlp("jackd", "jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int waited = 0; waited < 250 && !audio::jackServerRunning(); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~PrivateJackServer() {
        stop();
        if (previous_.empty()) {
            unsetenv("JACK_DEFAULT_SERVER");
        } else {
            setenv("JACK_DEFAULT_SERVER", previous_.c_str(), 1);
        }
    }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    std::string name_, previous_;
    pid_t pid_ = -1;
};

}  // namespace tonvaro::test
