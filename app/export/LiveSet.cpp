/*
 * Turns a list of tracks into a project folder with an XML set file and copies of the audio it
 * refers to. document() checks the set with valid(), builds a pugixml tree through the small
 * helpers and returns it as text. write() starts from that text, checks the source files, makes
 * the folders, copies the audio and writes the set file last. Elements are appended in call order,
 * so moving a call moves its element in the file. A failure comes back as an empty optional, with
 * its reason in the optional error string.
 */
#include "app/export/LiveSet.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/export/AtomicFile.h"
#include "app/export/ExportFileName.h"

namespace tonvaro {

namespace {

namespace fs = std::filesystem;

// Automation events of the set's first value sit this far before the start.
constexpr double kInitialEventTime = -63072000;
// The metre is used twice, in each clip's signature and in the master track's event, so both must
// come from these constants to agree.
constexpr int kNumerator = 4;
constexpr int kDenominator = 4;
// Added to a track's colour index but not to a clip's: index 3 is written as 143 on the track and
// as 3 on its clip.
constexpr int kTrackColorOffset = 140;

// Seventeen significant digits let a double be read back to exactly the same value: 120 is written
// as 120, and 0.1 as 0.10000000000000001.
std::string real(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

pugi::xml_node child(pugi::xml_node parent, const char* name) { return parent.append_child(name); }

pugi::xml_node valued(pugi::xml_node parent, const char* name, const std::string& value) {
    pugi::xml_node node = parent.append_child(name);
    node.append_attribute("Value") = value.c_str();
    return node;
}
pugi::xml_node valued(pugi::xml_node parent, const char* name, int value) {
    return valued(parent, name, std::to_string(value));
}
// The std::string around the text is needed: a bare char pointer converts to bool in preference to
// std::string, so this overload would call itself without end.
pugi::xml_node valued(pugi::xml_node parent, const char* name, bool value) {
    return valued(parent, name, std::string(value ? "true" : "false"));
}
// Reals need a name of their own, because a double passed to valued() would be ambiguous between
// the int and bool overloads.
pugi::xml_node valuedReal(pugi::xml_node parent, const char* name, double value) {
    return valued(parent, name, real(value));
}

void setAttribute(pugi::xml_node node, const char* name, const std::string& value) {
    node.append_attribute(name) = value.c_str();
}

// The metre's enumeration: round(log2(denominator)) × 99 + numerator - 1.
int timeSignatureValue(int numerator, int denominator) {
    // For 4/4, log2(4) is 2, so the value is 2 × 99 + 4 - 1 = 201; 6/8 would give 3 × 99 + 6 - 1 =
    // 302.
    return int(std::lround(std::log2(double(denominator)))) * 99 + numerator - 1;
}

void writeClip(pugi::xml_node value, const LiveSet::Clip& clip, double tempo) {
    // One beat lasts 60 / tempo seconds, so a 4 second clip at 120 BPM has 4 / 0.5 = 8 beats. The
    // tempo cannot be zero here, since valid() has refused anything below kMinTempo.
    const double beats = clip.seconds / (60.0 / tempo);
    pugi::xml_node audioClip = child(value, "AudioClip");
    setAttribute(audioClip, "Time", real(0));

    pugi::xml_node markers = child(audioClip, "WarpMarkers");
    pugi::xml_node first = child(markers, "WarpMarker");
    setAttribute(first, "SecTime", real(0));
    setAttribute(first, "BeatTime", real(0));
    // The two markers tie second 0 to beat 0 and the end of the audio to its last beat, so the
    // file plays at its own speed when the set runs at this tempo.
    pugi::xml_node last = child(markers, "WarpMarker");
    setAttribute(last, "SecTime", real(clip.seconds));
    setAttribute(last, "BeatTime", real(beats));
    valued(audioClip, "MarkersGenerated", true);
    valued(audioClip, "IsWarped", true);

    pugi::xml_node fileRef = child(child(audioClip, "SampleRef"), "FileRef");
    valued(fileRef, "HasRelativePath", true);
    valued(fileRef, "RelativePathType", 3);
    // These elements must spell the folder that write() copies the audio into; the source file's
    // own folder is dropped and its file name kept.
    pugi::xml_node path = child(fileRef, "RelativePath");
    setAttribute(child(path, "RelativePathElement"), "Dir", "Samples");
    setAttribute(child(path, "RelativePathElement"), "Dir", "Imported");
    valued(fileRef, "Name", clip.audioFile.filename().string());
    valuedReal(audioClip, "SampleVolume", 1);

    pugi::xml_node loop = child(audioClip, "Loop");
    valuedReal(loop, "LoopStart", 0);
    // The loop is measured in beats and covers the whole clip, so it repeats without leaving
    // anything out.
    valuedReal(loop, "LoopEnd", beats);
    valuedReal(loop, "StartRelative", 0);
    valued(loop, "LoopOn", true);
    valuedReal(loop, "OutMarker", beats);
    valuedReal(loop, "HiddenLoopStart", 0);
    valuedReal(loop, "HiddenLoopEnd", beats);

    valued(audioClip, "Name", clip.label);
    valued(audioClip, "ColorIndex", clip.colorIndex);
    valuedReal(audioClip, "CurrentStart", 0);
    valuedReal(audioClip, "CurrentEnd", 0 + clip.seconds);

    pugi::xml_node signature = child(child(child(audioClip, "TimeSignature"), "TimeSignatures"),
                                     "RemoteableTimeSignature");
    valued(signature, "Numerator", kNumerator);
    valued(signature, "Denominator", kDenominator);
    valuedReal(signature, "Time", 0);
}

void writeTrack(pugi::xml_node tracks, const LiveSet::Track& track, int id, size_t scenes, double tempo) {
    pugi::xml_node audioTrack = child(tracks, "AudioTrack");
    setAttribute(audioTrack, "Id", std::to_string(id));
    pugi::xml_node name = child(audioTrack, "Name");
    valued(name, "EffectiveName", track.name);
    valued(name, "UserName", track.name);
    if (track.colorIndex) valued(audioTrack, "ColorIndex", *track.colorIndex + kTrackColorOffset);

    pugi::xml_node chain = child(audioTrack, "DeviceChain");
    pugi::xml_node main = child(chain, "MainSequencer");
    pugi::xml_node slots = child(main, "ClipSlotList");
    for (size_t scene = 0; scene < scenes; ++scene) {
        // Each track gets one slot per scene, with or without a clip, so the rows of all tracks
        // line up. A track has at most one clip, and it goes into the first scene.
        const bool holdsClip = scene == 0 && track.clip.has_value();
        pugi::xml_node slot = child(slots, "ClipSlot");
        valued(slot, "HasStop", holdsClip);
        pugi::xml_node value = child(child(slot, "ClipSlot"), "Value");
        if (holdsClip) writeClip(value, *track.clip, tempo);
    }
    // Left empty, because the clips sit in session slots and not in the arrangement.
    child(child(child(main, "Sample"), "ArrangerAutomation"), "Events");

    // The freeze list has the same number of slots as the main one, but its Value elements stay
    // empty even where the track has a clip.
    pugi::xml_node freezeSlots = child(child(chain, "FreezeSequencer"), "ClipSlotList");
    for (size_t scene = 0; scene < scenes; ++scene) {
        pugi::xml_node slot = child(freezeSlots, "ClipSlot");
        child(child(slot, "ClipSlot"), "Value");
        valued(slot, "HasStop", scene == 0 && track.clip.has_value());
    }
    child(child(chain, "DeviceChain"), "Devices");
}

// Tempo and metre are each written as a single automation event that lies before the start, so
// they already hold at the set's first beat.
void writeMasterTrack(pugi::xml_node liveSet, double tempo) {
    pugi::xml_node mixer = child(child(child(liveSet, "MasterTrack"), "DeviceChain"), "Mixer");
    pugi::xml_node tempoEvent = child(child(child(child(mixer, "Tempo"), "ArrangerAutomation"), "Events"), "FloatEvent");
    setAttribute(tempoEvent, "Time", real(kInitialEventTime));
    setAttribute(tempoEvent, "Value", real(tempo));
    pugi::xml_node metreEvent =
        child(child(child(child(mixer, "TimeSignature"), "ArrangerAutomation"), "Events"), "EnumEvent");
    setAttribute(metreEvent, "Time", real(kInitialEventTime));
    setAttribute(metreEvent, "Value", std::to_string(timeSignatureValue(kNumerator, kDenominator)));
}

bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

}  // namespace

bool LiveSet::valid(std::string* error) const {
    // The range is tested in negated form so that a NaN tempo, for which both comparisons are
    // false, is refused too.
    if (!(tempo_ >= kMinTempo && tempo_ <= kMaxTempo)) {
        std::ostringstream text;
        text << "Tempo must be between 20-999 BPM, tried to set: " << tempo_;
        return fail(error, text.str());
    }
    // The name names the project's folder and file: it must stay inside.
    if (name_.empty() || exportEntryName(name_) != name_) return fail(error, "The live set needs a plain name.");
    if (creator_.empty()) return fail(error, "The live set needs a creator.");
    if (tracks_.empty()) return fail(error, "The live set has no tracks.");
    return true;
}

std::optional<std::string> LiveSet::document(std::string* error) const {
    if (!valid(error)) return std::nullopt;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Ableton");
    setAttribute(root, "MajorVersion", "4");
    setAttribute(root, "MinorVersion", "9.0_305");
    setAttribute(root, "SchemaChangeCount", "10");
    setAttribute(root, "Creator", creator_);
    pugi::xml_node liveSet = child(root, "LiveSet");

    size_t scenes = 0;
    // Gives 1 as soon as one track has a clip and 0 when none has, in which case the slot lists
    // and the scene names stay empty.
    for (const Track& track : tracks_) scenes = std::max(scenes, size_t(track.clip ? 1 : 0));
    pugi::xml_node tracks = child(liveSet, "Tracks");
    for (size_t i = 0; i < tracks_.size(); ++i) writeTrack(tracks, tracks_[i], int(i), scenes, tempo_);
    writeMasterTrack(liveSet, tempo_);
    pugi::xml_node sceneNames = child(liveSet, "SceneNames");
    for (size_t i = 0; i < scenes; ++i) child(sceneNames, "Scene");

    std::ostringstream text;
    doc.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

// The set and all its audio files are checked before the first folder is made, so a refused set or
// a missing file leaves the disk untouched.
std::optional<fs::path> LiveSet::write(const fs::path& folder, std::string* error) const {
    const std::optional<std::string> xml = document(error);
    if (!xml) return std::nullopt;
    for (const Track& track : tracks_) {
        std::error_code ec;
        if (track.clip && !fs::is_regular_file(track.clip->audioFile, ec)) {
            fail(error, "The audio file " + track.clip->audioFile.string() + " is missing.");
            return std::nullopt;
        }
    }
    const fs::path project = folder / (name_ + " Project");
    const fs::path imported = project / "Samples" / "Imported";
    std::error_code ec;
    fs::create_directories(project / "Ableton Project Info", ec);
    if (!ec) fs::create_directories(imported, ec);
    for (const Track& track : tracks_) {
        if (ec) break;
        // The copy keeps just the file name, so clips from different folders need different file
        // names: a later one of the same name would replace the earlier. The first error ends the
        // loop and is reported below.
        if (track.clip)
            fs::copy_file(track.clip->audioFile, imported / track.clip->audioFile.filename(),
                          fs::copy_options::overwrite_existing, ec);
    }
    if (ec) {
        fail(error, "cannot write the project " + project.string() + ": " + ec.message());
        return std::nullopt;
    }
    // Comes last, so the set file is not written unless the samples it refers to have been copied.
    if (!writeFileAtomically(project / (name_ + ".als"), *xml, error)) return std::nullopt;
    return project;
}

}  // namespace tonvaro
