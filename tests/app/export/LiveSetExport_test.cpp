/*
 * Follows a pattern from the stems render to a finished project of the desktop sequencer.
 * renderStems writes the WAV files, writeLiveSetProject wraps them in a project folder with an XML
 * set, and exportLiveSet does the whole run and leaves one zip. The tests parse the XML and
 * compare clip lengths, names and tempo with values worked out from the pattern. The last test
 * drives LiveSet directly to see what it refuses to write.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "app/export/LiveSet.h"
#include "app/export/LiveSetExport.h"
#include "app/export/StemsExport.h"
#include "engine/store/SongList.h"
#include "platform/zip/Zip.h"
#include "tests/app/export/ExportFixture.h"

// The live-set export: stems wrapped into a project of a desktop sequencer.
namespace tonvaro {
namespace {

namespace fs = std::filesystem;

class LiveSetExportTest : public test::ExportTest {
protected:
    // A file that does not load fails the test but still returns an empty document. pugixml
    // answers lookups in it with null nodes, so the later checks fail without crashing.
    static pugi::xml_document parse(const fs::path& file) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(file.c_str())) << file;
        return doc;
    }
    // A path that leads nowhere gives an empty string, which then shows up as a mismatch in the
    // caller's comparison.
    static std::string value(const pugi::xml_node& node, const char* path) {
        return node.first_element_by_path(path).attribute("Value").value();
    }
};

TEST_F(LiveSetExportTest, ATwoPartLoopBecomesTwoTracksWithLoopingClipsOfTheStems) {
    // One bar at 128 BPM lasts 4 * 60 / 128 = 1.875 seconds; the clip values below follow from
    // this.
    patternWithParts(2, 128, 1);
    const fs::path stems = root.path() / "stems";
    ASSERT_EQ(renderStems(*app, control, {256, 1}, stems), StemsRender::Done);
    std::string error;
    const auto project = writeLiveSetProject(*app, stems, root.path() / "set", "Demo", &error);
    ASSERT_TRUE(project) << error;
    EXPECT_EQ(*project, root.path() / "set" / "Demo Project");
    EXPECT_TRUE(fs::is_directory(*project / "Ableton Project Info"));

    const std::string text = bytesOf(*project / "Demo.als");
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // check.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<Ableton", 0), 0u) << "plain XML, tab-indented";
    const pugi::xml_document doc = parse(*project / "Demo.als");
    const pugi::xml_node set = doc.child("Ableton").child("LiveSet");
    EXPECT_STREQ(doc.child("Ableton").attribute("Creator").value(), "Tonvaro");
    std::vector<std::string> trackNames;
    for (pugi::xml_node track : set.child("Tracks").children("AudioTrack")) {
        trackNames.push_back(value(track, "Name/EffectiveName"));
        const pugi::xml_node clip = track.first_element_by_path("DeviceChain/MainSequencer/ClipSlotList/ClipSlot/"
                                                                 "ClipSlot/Value/AudioClip");
        ASSERT_TRUE(clip) << trackNames.back();
        // The loop end is counted in beats but CurrentEnd in seconds, hence 4 here and 1.875
        // below.
        EXPECT_EQ(value(clip, "Loop/LoopEnd"), "4");
        EXPECT_EQ(value(clip, "Loop/LoopOn"), "true");
        EXPECT_EQ(value(clip, "CurrentEnd"), "1.875");
        // The last warp marker ties the end of the audio to the end of the bar: 4 beats in 1.875
        // seconds is 128 BPM, so the clip plays at its own speed in a set of that tempo.
        EXPECT_STREQ(clip.child("WarpMarkers").last_child().attribute("SecTime").value(), "1.875");
        EXPECT_STREQ(clip.child("WarpMarkers").last_child().attribute("BeatTime").value(), "4");

        // The project's audio is the stem, byte for byte.
        const std::string file = value(clip, "SampleRef/FileRef/Name");
        EXPECT_EQ(bytesOf(*project / "Samples" / "Imported" / file), bytesOf(stems / file)) << file;
        // The track's name has already been added, so a size of 1 means the first track.
        EXPECT_EQ(file.substr(0, 5), trackNames.size() == 1 ? "01 - " : "02 - ");
    }
    // Also proves that the loop above ran exactly twice; without tracks its checks would pass
    // unseen.
    EXPECT_EQ(trackNames, (std::vector<std::string>{"Part 1", "Part 2"}));
    const pugi::xml_node mixer = set.first_element_by_path("MasterTrack/DeviceChain/Mixer");
    EXPECT_STREQ(mixer.first_element_by_path("Tempo/ArrangerAutomation/Events/FloatEvent").attribute("Value").value(),
                 "128");
    EXPECT_STREQ(
        mixer.first_element_by_path("TimeSignature/ArrangerAutomation/Events/EnumEvent").attribute("Value").value(),
        "201");
    EXPECT_EQ(std::distance(set.child("SceneNames").children("Scene").begin(),
                            set.child("SceneNames").children("Scene").end()),
              1);
}

TEST_F(LiveSetExportTest, TheExportZipsTheProjectAndCleansUpAfterACancel) {
    patternWithParts(2, 128, 1);
    ExportResult result = exportLiveSet(*app, control, 256, "Demo");
    ASSERT_TRUE(result.done()) << result.error;
    EXPECT_EQ(result.file.filename(), "Demo.zip");
    const fs::path unzipped = root.path() / "unzipped";
    ASSERT_TRUE(zip::unzipInto(result.file, unzipped));
    EXPECT_TRUE(fs::is_regular_file(unzipped / "Demo Project" / "Demo.als"));
    // One file for each of the two playing parts.
    EXPECT_EQ(std::distance(fs::directory_iterator(unzipped / "Demo Project" / "Samples" / "Imported"),
                            fs::directory_iterator()),
              2);
    // The zip's own folder must hold nothing but the zip.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(result.file.parent_path()), fs::directory_iterator()),
              std::vector<fs::path>{result.file})
        << "stems and project folder go once zipped";

    // Cancels at the first progress report.
    control.onProgress = [&](float) { control.cancel(); };
    ExportResult cancelled = exportLiveSet(*app, control, 256, "Demo");
    EXPECT_EQ(cancelled.outcome, ExportResult::Outcome::Cancelled);
    // The first export succeeded and its result still keeps its work folder, so it has to be let
    // go before looking for leftovers. The cancelled result is still alive, which means the
    // cancelled run must have cleaned up by itself.
    result.staging.reset();
    EXPECT_TRUE(leftoverExports().empty());
}

TEST_F(LiveSetExportTest, ASongSetLoopsTheWholeStem) {
    patternWithParts(1, 120, 1);
    // The pattern is stored in slot 0 before the song that plays it is set up.
    ASSERT_TRUE(app->savePattern(0));
    // This single position makes the song two bars long while the pattern has one, so a clip that
    // took the pattern's length would be found out.
    const plist::Dictionary position{{"#", int64_t(0)}, {"S", int64_t(1)}, {"E", int64_t(2)}, {"M", int64_t(0)}};
    Songs().assign(plist::Array{plist::Dictionary{
        {"FILE", "s.plist"}, {"NAME", "Song"}, {"GTMP", int64_t(0)}, {"LIST", plist::Array{position}}}});
    // The song has to be chosen and song mode switched on before the render, which takes its
    // length from them.
    app->currentSong = 0;
    app->globals.SSongMode = 1;
    const fs::path stems = root.path() / "stems";
    ASSERT_EQ(renderStems(*app, control, {256, 1}, stems), StemsRender::Done);
    const auto project = writeLiveSetProject(*app, stems, root.path() / "set", "Song");
    ASSERT_TRUE(project);
    const pugi::xml_document doc = parse(*project / "Song.als");
    const pugi::xml_node clip = doc.first_element_by_path(
        "Ableton/LiveSet/Tracks/AudioTrack/DeviceChain/MainSequencer/ClipSlotList/ClipSlot/ClipSlot/Value/AudioClip");
    ASSERT_TRUE(clip);
    const double beats = std::stod(value(clip, "Loop/LoopEnd"));
    // At 120 BPM a beat is 22050 frames, so the tolerance is one block of 256 frames, about 0.012
    // beats.
    EXPECT_NEAR(beats, 8.0, 256.0 / 22050) << "two bars, the song's length, not the pattern's one";
}

TEST_F(LiveSetExportTest, RefusedSetsSayWhy) {
    // The content does not matter, only that the file exists: the cases that use it are refused
    // for other reasons.
    const fs::path audio = root.path() / "a.wav";
    std::ofstream(audio) << "x";
    struct Case {
        std::string name;
        double tempo;
        bool withTrack;
        fs::path file;
        const char* reason;
    };
    // The tempos lie on both sides of the allowed 20 to 999, and "../x" is a name that would lead
    // out of the target folder.
    const Case cases[] = {
        {"Demo", 10, true, audio, "Tempo must be between 20-999 BPM, tried to set: 10"},
        {"Demo", 1000, true, audio, "Tempo must be between 20-999 BPM, tried to set: 1000"},
        {"", 120, true, audio, "name"},
        {"../x", 120, true, audio, "name"},
        {"Demo", 120, false, audio, "no tracks"},
        {"Demo", 120, true, root.path() / "missing.wav", "missing"},
    };
    for (const Case& c : cases) {
        // Constructing a set with bad values is allowed; the refusal comes from write.
        LiveSet set(c.name, kLiveSetCreator, c.tempo);
        if (c.withTrack) set.addTrack({"Part 1", 0, LiveSet::Clip{c.file, 1.0, "x", 0}});
        std::string error;
        EXPECT_FALSE(set.write(root.path() / "out", &error)) << c.name << " " << c.tempo;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // None of the refused writes leaves even the target folder behind.
    EXPECT_FALSE(fs::exists(root.path() / "out"));
}

}  // namespace
}  // namespace tonvaro
