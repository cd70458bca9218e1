#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/QBDSP.h"
#include "app/AppProcessIdentity.h"
#include "app/engine/BackgroundTimer.h"
#include "app/AppStartCleanup.h"
#include "app/ShareArchive.h"
#include "app/engine/MidiClockFollower.h"

namespace tonvaro {

class AppMidiOutput;
class LinkTimingRecord;

// The app's engine: the shared engine plus what only the app stores, the
// song files and the user's part presets. Main thread only. The process is
// marked as the app before the engine loads the shared content, so that the
// change notices it answers are the app's own, and what a crash left in the
// data folders is cleared up before anything is read from them.
class AppEngine : private AppProcessIdentity, private AppStartCleanup, public QBDSP {
public:
    AppEngine() : QBDSP(false) { loadAppSharedContent(); }
    ~AppEngine() override { freeStems(); }

    // --- User pattern storage (files "pat%.3d.plist", change notices) ---
    // The engine's operations without the plug-in's own slot (-1000), which
    // the app does not have.
    bool savePattern(int32_t code) override;
    bool initPattern(int32_t code) override;
    // Deletes every user pattern file, silences all sounds, drops the pool
    // samples nothing refers to any more and asks both plug-ins to reload
    // the deleted patterns. The store is left as it was: callers reload it
    // with loadUserPatterns(). The deleted pattern numbers, ascending.
    std::vector<int32_t> deleteUserPatterns();

    // --- Shared content and sample cache ---
    // The engine's sound bank and catalogue, with the import from the
    // outside audio-storage app after "Open Sample..." in the "Load" folder.
    static void loadSoundBank(const std::string& resourceName);
    static constexpr int32_t kAudioStorageImportCode = 0x10001;
    static constexpr const char* kAudioStorageImportLabel = "Import from Audio Storage...";
    // Frees the audio data of every cache slot nothing holds or plays.
    void freeUnusedCache();

    // --- Songs: one file per song in "songs", their order in "cat.plist" ---
    // Fills the song list from the files (a missing or damaged catalogue is
    // rebuilt from the song files); an empty result gets one empty "New Song",
    // saved at once.
    void loadSongs();
    // Writes the song whose "FILE" is `fileName` and then the catalogue; its
    // "CHG" mark goes once its file is written. False when no song has the
    // name or a write failed (the files on disk then stay as they were).
    bool saveSong(const std::string& fileName) override;
    // Writes the catalogue from the song list.
    bool writeSongCatalog();
    // Reloads every song marked "CHG" from its file; a song whose file cannot
    // be read keeps its changes.
    void revertSongs() override;

    // --- User part presets ("presets.plist"), written by the app only ---
    // Saves the current part's sound as user preset `code & 0xFFFF` (appended
    // when that index is past the list) and tells both plug-ins. The new
    // preset's id, or none when the list could not be written (nothing changes).
    std::optional<uint64_t> savePartPreset(int32_t code);
    // Removes user preset `code & 0xFFFF` and releases its sample; false for
    // a factory code, an index past the list or a failed write.
    bool deletePartPreset(int32_t code);

    // --- Share archives ("<name>.song.vq48", ".bank.vq48", ".pattern.vq48" in
    // the staging folder "tmp" beside the product folder) ---
    // The archive's path, or none when there is nothing to export or the
    // archive could not be written.
    std::optional<std::string> exportSong(const std::string& name, int songIndex);
    std::optional<std::string> exportBank(const std::string& name);
    std::optional<std::string> exportPattern(const std::string& name);
    // Imports decode everything an archive brings before the first change to
    // the user's data, so a refused archive changes nothing; the staging
    // folder is gone afterwards either way.
    // 2 imported; 0 not a readable song archive (nothing changed); -1 not
    // enough empty user slots. Patterns fill empty slots from `startCode`'s.
    int importSong(const std::string& archivePath, int32_t startCode);
    // 1: the user's patterns, songs and samples replaced by the archive's, the
    // pattern files and songs in one step; 0: refused, and nothing of the
    // user's data touched.
    int importBank(const std::string& archivePath);
    // 1: the current user pattern replaced; 0 refused or not readable.
    int importPattern(const std::string& archivePath);
    // Why the last import answered 0 (empty after any other answer).
    const std::string& importRefusal() const { return importRefusal_; }
    // Decodes an archive as its import would, changing nothing: empty when it
    // would be imported, else the reason it would be refused.
    std::string checkArchive(const std::string& archivePath, ShareArchive::Kind kind);

    // --- Audio: construction, timeline, render block, tempo ---
    // Restores the learned controller map from the app's preferences; the
    // app's settings come from its front panel, not the plug-in's first start.
    void finishConstruction() override;
    // The controller map and kinds in the preferences "MidiMapping" and
    // "MidiMappingTypes" (256 bytes each); a missing or short entry keeps
    // the default table.
    void loadMidiMapping() override;
    void saveMidiMapping() override;

    // --- Front panel ---
    // The app's one front panel while it exists (null before it is built and
    // after it is gone). The render thread only asks whether there is one.
    void setMainlayer(FrontPanelServices* panel) { mainlayer_.store(panel, std::memory_order_relaxed); }
    TONVARO_RT FrontPanelServices* getMainlayer() override { return mainlayer_.load(std::memory_order_relaxed); }

    // The timeline's sources, set by the audio host before it renders: the
    // Link timing record (the render block's context) and the MIDI clock.
    LinkTimingRecord* linkTiming = nullptr;
    MidiClockFollower midiClock{*this};
    // Where played notes and echoed controllers go; none sends nothing.
    AppMidiOutput* midiOut = nullptr;
    // Counts the frames played in the background; MIDI input resets it.
    BackgroundTimer backgroundTimer;

    // One block on the render thread (or on an export thread while
    // `exportingAudio` is set): the host time is that of the block's first
    // frame (none for an export, which then runs at host time 0).
    TONVARO_RT void renderAppBlock(uint32_t frames, std::optional<uint64_t> hostTime, uint32_t outputOffset = 0,
                                   bool toOutput = true);
    // Offline export, MIDI clock, else the Link session state (which carries
    // the app's own tempo while Link is off or alone).
    TONVARO_RT void getNewTimelineCursor(double& begin, double& end, uint32_t frames) override;
    // Link is on and has a peer (as the main thread last saw it).
    TONVARO_RT bool linkConnected() const;
    // MIDI output is on: "Virtual Midi Out", or a connected destination.
    TONVARO_RT bool midiOutputActive() const;
    // Stops the transport from a thread other than the render thread (a MIDI
    // stop byte): the render thread silences the parts through the queue.
    void stopFromOutside();

    // --- Queue producers of the app ---
    // A controller change from MIDI input (value 0..1; pitch bend as 80).
    void safeMidiControlChange(int32_t controller, uint64_t time, bool timeIsOffset, int32_t channel, float value);
    // Sets a parameter's stored plain value again (Tempo Lock switched off).
    void safeReapplyParameter(QBParam address);
    // Starts the timeline at a beat as MIDI clock playback.
    void safeSetMidiClockTimeline(double beat);
    // Moves part i to position order[i] (after silencing everything).
    void safeReorderParts(const int32_t (&order)[kParts]);

    void sendMidiControlChange(QBParam address, int32_t value, int32_t channel) override;

    // --- Stem buffers of the stems export (main thread, while nothing renders them) ---
    // A buffer of `frames` frames for each part that plays (every part when
    // all are stereo): stereo when the part pans, else mono; an existing
    // buffer is resized with its contents kept.
    void allocateStems(int32_t frames, bool allStereo);
    // Drops `frames` frames from the front of the stereo buffers.
    void shiftStems(int32_t frames);
    void freeStems();

    // The pattern before a code: as the engine's, except that user pattern 0
    // follows the last pattern of the last factory bank (the app has no slot
    // of its own before it).
    static int32_t prevPattern(int32_t code);

protected:
    TONVARO_RT void applyTempoParameter(float tempo) override;
    TONVARO_RT void playedNoteOut(bool noteOn, int32_t note, int32_t velocity, int32_t part,
                                  double frameOffset) override;
    TONVARO_RT void controllerApplied(int32_t cc, int32_t channel, const one_parameter& row, float value) override;
    TONVARO_RT void learningFromChannel(int32_t channel) override;
    TONVARO_RT void controllerMovedParameter(QBParam address, QBParam target) override;
    TONVARO_RT bool outsideTempoLeads() const override;

private:
    // Sends one message at a frame offset into the block being rendered.
    TONVARO_RT void sendAt(const uint8_t (&bytes)[3], uint64_t hostTime);
    TONVARO_RT uint64_t hostTimeAtOffset(double frameOffset) const;
    TONVARO_RT void linkTimeline(double& begin, double& end, uint32_t frames);
    // Hands the span to the MIDI output for the clock the app sends.
    TONVARO_RT void midiClockTimeline(double& begin, double& end, uint32_t frames);

    // What the app loads once per process beyond the engine's shared
    // content: its sound menu entry and the songs.
    void loadAppSharedContent();

    // Catalogue names whose files exist but could not be read at the last
    // load: the catalogue keeps naming them, so a damaged song is never
    // dropped from it while its file may still be mended.
    std::vector<std::string> unreadableSongFiles_;
    std::string importRefusal_;
    std::atomic<FrontPanelServices*> mainlayer_{nullptr};
};

}  // namespace tonvaro
