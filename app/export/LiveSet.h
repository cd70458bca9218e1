#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tonvaro {

// A live set of a desktop sequencer: audio tracks with one looping session
// clip each, a tempo and a 4/4 metre. write() makes the project folder
// "<name> Project" holding "<name>.als" (the set as UTF-8 XML), an empty
// "Ableton Project Info" folder and "Samples/Imported" with a copy of every
// clip's audio file.
class LiveSet {
public:
    struct Clip {
        std::filesystem::path audioFile;
        double seconds = 0;
        std::string label;
        int colorIndex = 0;
    };
    struct Track {
        std::string name;
        std::optional<int> colorIndex;
        std::optional<Clip> clip;
    };

    static constexpr double kMinTempo = 20;
    static constexpr double kMaxTempo = 999;

    LiveSet(std::string name, std::string creator, double tempo)
        : name_(std::move(name)), creator_(std::move(creator)), tempo_(tempo) {}

    void addTrack(Track track) { tracks_.push_back(std::move(track)); }
    const std::vector<Track>& tracks() const { return tracks_; }

    // The project's XML text; none, with the reason, when the set is refused:
    // a tempo outside 20-999 BPM, an empty name or creator, no tracks.
    std::optional<std::string> document(std::string* error = nullptr) const;

    // Writes the project folder into `folder`; its path, or none with the
    // reason (the refusals above, a missing audio file, a failed write).
    std::optional<std::filesystem::path> write(const std::filesystem::path& folder,
                                               std::string* error = nullptr) const;

private:
    bool valid(std::string* error) const;

    std::string name_;
    std::string creator_;
    double tempo_;
    std::vector<Track> tracks_;
};

}  // namespace tonvaro
