/*
 * Polls the MIDI port names on a background thread and hands the listener the differences between
 * two successive listings. The constructor creates either the JACK lister or a pair of RtMidi
 * clients and takes the first listing itself; from then on only the thread uses them, so they need
 * no lock. The running flag is what the two threads share, and the destructor clears it before it
 * joins.
 */
#include "platform/midi/MidiPortWatcher.h"

#include <algorithm>

#include "platform/midi/JackPortLister.h"
#include "platform/midi/RtMidiAccess.h"

namespace tonvaro::midi {

namespace {

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

template <typename Port>
std::vector<std::string> sortedNames(MidiApi api, Port* port) {
    std::vector<std::string> names;
    // The client is null when it could not be created; its list then stays empty and no port of
    // that direction is reported.
    if (!port) return names;
    const unsigned count = port->getPortCount();
    for (unsigned i = 0; i < count; ++i) names.push_back(displayName(api, port->getPortName(i)));
    // Sorting comes after the names are shortened, because missingFrom compares the final strings.
    return sorted(std::move(names));
}

// Both lists must be sorted, as set_difference walks them in step. Duplicates count: {"A", "A"}
// against a known {"A"} leaves one "A", so a second device of the same name is still noticed.
std::vector<std::string> missingFrom(const std::vector<std::string>& from, const std::vector<std::string>& names) {
    std::vector<std::string> missing;
    std::set_difference(names.begin(), names.end(), from.begin(), from.end(), std::back_inserter(missing));
    return missing;
}

}  // namespace

MidiPortWatcher::MidiPortWatcher(MidiApi api, Listener listener, std::chrono::milliseconds interval)
    : api_(api),
      listener_(std::move(listener)),
      interval_(interval) {
    // Later calls tell the two cases apart by whether jackLister_ is null.
    if (api == MidiApi::Jack) {
        jackLister_ = std::make_unique<JackPortLister>("tonvaro-watch");
    } else {
        sourceLister_ = makeRtMidiIn(api, "tonvaro-watch");
        destinationLister_ = makeRtMidiOut(api, "tonvaro-watch");
    }
    // The ports present now are listed before the constructor returns: a
    // port that appears from then on is reported, however late the thread
    // starts.
    thread_ = std::thread([this, known = sources(), knownOut = destinations()]() mutable {
        watch(std::move(known), std::move(knownOut));
    });
}

MidiPortWatcher::~MidiPortWatcher() {
    // The thread looks at the flag once per round, so the join can wait for the rest of a sleep, a
    // listing and a listener call.
    running_.store(false, std::memory_order_release);
    if (thread_.joinable()) thread_.join();
}

std::vector<std::string> MidiPortWatcher::sources() const {
    return jackLister_ ? sorted(jackLister_->sources()) : sortedNames(api_, sourceLister_.get());
}

std::vector<std::string> MidiPortWatcher::destinations() const {
    return jackLister_ ? sorted(jackLister_->destinations()) : sortedNames(api_, destinationLister_.get());
}

void MidiPortWatcher::watch(std::vector<std::string> knownSources, std::vector<std::string> knownDestinations) {
    while (running_.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(interval_);
        auto nowSources = sources();
        auto nowDestinations = destinations();
        // With {A, B} known and {B, C} present, C is added and A removed. A port that comes and
        // goes within one sleep leaves no trace.
        Change change{missingFrom(knownSources, nowSources), missingFrom(nowSources, knownSources),
                      missingFrom(knownDestinations, nowDestinations), missingFrom(nowDestinations, knownDestinations)};
        // The change holds its own copies, so the lists can be moved here, before the listener
        // runs.
        knownSources = std::move(nowSources);
        knownDestinations = std::move(nowDestinations);
        if ((change.added() || change.removed()) && listener_) listener_(change);
    }
}

}  // namespace tonvaro::midi
