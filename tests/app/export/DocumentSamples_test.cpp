/*
 * Runs the import, copy, delete and share functions on real files below a scratch data root and
 * checks what ends up on disk. Source files are made in an "outside" folder, handed to the
 * function under test, and the target folder is then compared with a sorted list of relative
 * paths. Sample import decodes its input, so those tests need real audio. The folder import and
 * the plug-in copy are given placeholder bytes, which they accept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/export/DocumentSamples.h"
#include "app/export/ShareDelivery.h"
#include "platform/audiofile/AudioFileWriter.h"
#include "platform/files/DataFolders.h"
#include "platform/files/ScratchDataRoot.h"

// Samples, folders and wavetables brought into the documents folder, copies
// for the plug-ins and for sharing.
namespace tonvaro {
namespace {

namespace fs = std::filesystem;

class DocumentSamplesTest : public ::testing::Test {
protected:
    // The temporary stream closes at the end of its statement, so the bytes are on disk before the
    // path is returned. Calling it again with the same name overwrites the file.
    fs::path outside(const std::string& relative, const std::string& bytes = "audio") {
        const fs::path path = root.path() / "outside" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A short real audio file of the container its name gives.
    fs::path audio(const std::string& relative, audiofile::AudioContainer container = audiofile::AudioContainer::Wav) {
        const fs::path path = root.path() / "outside" / relative;
        fs::create_directories(path.parent_path());
        auto writer = audiofile::AudioFileWriter::create(path, {container, audiofile::SampleEncoding::Pcm16, 1, 44100});
        // The writer is opened with one channel, so 64 floats are 64 frames.
        const std::vector<float> frames(64, 0.25f);
        // The chain stops at the first failure: a writer that could not be created is reported as
        // a failed expectation and not dereferenced. The commit comes last, once the samples are
        // written.
        EXPECT_TRUE(writer && writer->write(std::span<const float>(frames)) && writer->commit());
        return path;
    }
    // Directory iteration has no fixed order, hence the sort. Folders are skipped, so an empty
    // folder does not show in the list, while a link to a file would.
    static std::vector<std::string> tree(const fs::path& folder) {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (!entry.is_directory()) found.push_back(entry.path().lexically_relative(folder).string());
        std::sort(found.begin(), found.end());
        return found;
    }
    // The head of a 2048-sample wavetable file with its "clm " chunk.
    static std::string wavetable(size_t size) {
        using namespace std::string_literals;
        // The s suffix keeps the zero bytes inside the literal; built from a plain C string, the
        // text would end at the first one.
        std::string bytes = "RIFF\x10\x20\0\0WAVEfmt \x10\0\0\0clm \x30\0\0\0<!>2048 00000000 wavetable (test)"s;
        // Pads with zeros up to the wanted size. The marks at the start take far less than 900
        // bytes, so a 900-byte file still has them and differs only in length.
        bytes.resize(size, '\0');
        return bytes;
    }

    files::ScratchDataRoot root;
};

// Only files that decode are taken: text named like audio is refused.
TEST_F(DocumentSamplesTest, ImportedSamplesKeepTheirNamesAndAreNumberedWhenTaken) {
    const fs::path kick = audio("kick.wav");
    const fs::path notes = outside("notes.txt");
    const fs::path text = outside("x.wav", "seventeen bytes!\n");
    // Two of the four count: notes.txt is no audio and x.wav does not decode. Refused files do not
    // stop the ones after them, and the upper-case extension is accepted and kept.
    EXPECT_EQ(documentsamples::importSamples({kick, notes, text, audio("loop.AIFF", audiofile::AudioContainer::Aiff)}), 2);
    EXPECT_EQ(documentsamples::importSamples({kick}), 1);
    EXPECT_EQ(documentsamples::importSamples({notes}), 0);
    EXPECT_FALSE(documentsamples::decodeProblem(text).empty());
    // The numbered copy sorts first because '-' comes before '.' in ASCII.
    EXPECT_EQ(tree(files::documentsFolder()), (std::vector<std::string>{"kick-1.wav", "kick.wav", "loop.AIFF"}));
}

TEST_F(DocumentSamplesTest, AnImportedFolderKeepsOnlyAudioAndNeverFollowsLinks) {
    outside("Drums/notes.txt");
    // Five bytes of text are enough here: unlike importSamples, the folder import takes this file
    // without decoding it.
    outside("Drums/hat.flac");
    outside("Drums/sub/snare.wav");
    const fs::path secret = outside("secret.wav", "private");
    // The link has an audio name and points to an existing file, so being a link is the only thing
    // that can keep it out.
    fs::create_symlink(secret, root.path() / "outside" / "Drums" / "link.wav");
    const auto imported = documentsamples::importFolder(root.path() / "outside" / "Drums");
    ASSERT_TRUE(imported);
    EXPECT_EQ(*imported, files::documentsFolder() / "Drums");
    EXPECT_EQ(tree(*imported), (std::vector<std::string>{"hat.flac", "sub/snare.wav"}));
    // A second import of the same folder gets a numbered folder of its own and does not merge into
    // the first.
    EXPECT_EQ(documentsamples::importFolder(root.path() / "outside" / "Drums"), files::documentsFolder() / "Drums-1");
}

TEST_F(DocumentSamplesTest, OnlyWavetableFilesOfTheirSizeAndMarksAreTaken) {
    // Each of the other three files breaks one condition: small has the marks but not the size,
    // plain has the size but not the marks, and table.aif has the right bytes under another
    // extension.
    const fs::path good = outside("good.wav", wavetable(4096));
    const fs::path small = outside("small.wav", wavetable(900));
    const fs::path plain = outside("plain.wav", std::string(4096, 'x'));
    const fs::path wrongType = outside("table.aif", wavetable(4096));
    EXPECT_TRUE(documentsamples::isWavetableFile(good));
    EXPECT_FALSE(documentsamples::isWavetableFile(small)) << "900 bytes is never a wavetable";
    EXPECT_FALSE(documentsamples::isWavetableFile(plain));
    EXPECT_FALSE(documentsamples::isWavetableFile(wrongType));
    // The good file is listed twice and counts twice, the second time under a numbered name; small
    // and plain are passed over.
    EXPECT_EQ(documentsamples::importWavetables({good, small, plain, good}), 2);
    EXPECT_EQ(tree(files::documentsFolder() / "Wave"), (std::vector<std::string>{"good-1.wav", "good.wav"}));
}

TEST_F(DocumentSamplesTest, CopiesForThePluginsReplaceAndDeletionsStayInTheDocuments) {
    const fs::path sample = outside("kick.wav", "one");
    bool copied = false;
    EXPECT_EQ(documentsamples::copyToPlugins(sample, documentsamples::PluginCopy::Sample, &copied), "Sample copied");
    EXPECT_TRUE(copied);
    std::ofstream(sample, std::ios::binary) << "two";
    documentsamples::copyToPlugins(sample, documentsamples::PluginCopy::Sample);
    // A plug-in copy replaces the file of the same name, where an import would have added
    // kick-1.wav.
    EXPECT_EQ(tree(documentsamples::pluginSamplesFolder()), std::vector<std::string>{"kick.wav"});
    std::ifstream in(documentsamples::pluginSamplesFolder() / "kick.wav");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "two");
    // The flag is still true from the first call, so finding it false below shows that a failed
    // copy writes it too. The returned text cannot tell the outcomes apart.
    EXPECT_EQ(documentsamples::copyToPlugins(root.path() / "none.wav", documentsamples::PluginCopy::Wavetable, &copied),
              "Wavetable copied")
        << "the message shows whatever the outcome";
    EXPECT_FALSE(copied);

    // Overwrites the "two" placeholder at the same path with real audio, since importSamples takes
    // only files that decode.
    const fs::path decodable = audio("kick.wav");
    EXPECT_EQ(documentsamples::importSamples({decodable}), 1);
    EXPECT_FALSE(documentsamples::deleteDocument(decodable)) << "outside the documents folder";
    // This path begins with the documents folder but climbs out of it through "..", so comparing
    // the beginnings of the paths would not be enough to refuse it.
    EXPECT_FALSE(documentsamples::deleteDocument(files::documentsFolder() / ".." / "outside" / "kick.wav"));
    EXPECT_FALSE(documentsamples::deleteDocument(files::documentsFolder()));
    EXPECT_TRUE(fs::exists(decodable));
    EXPECT_TRUE(documentsamples::deleteDocument(files::documentsFolder() / "kick.wav"));
    EXPECT_FALSE(fs::exists(files::documentsFolder() / "kick.wav"));
}

TEST_F(DocumentSamplesTest, SharedCopiesAskBeforeReplacingAndTheWorkFolderGoesUnlessUnfinished) {
    auto staging = ExportStaging::create("render");
    ASSERT_TRUE(staging);
    const fs::path file = staging->folder() / "Loop.wav";
    std::ofstream(file) << "new";
    const auto exports = share::exportFolder();
    ASSERT_TRUE(exports);
    std::ofstream(*exports / "Loop.wav") << "old";
    EXPECT_EQ(share::saveCopy(file, *exports, false), share::SaveOutcome::Exists);
    // The refused save leaves neither a numbered nor a partial file beside the old one.
    EXPECT_EQ(tree(*exports), std::vector<std::string>{"Loop.wav"});
    EXPECT_EQ(share::saveCopy(file, *exports, true), share::SaveOutcome::Saved);
    std::ifstream in(*exports / "Loop.wav");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    EXPECT_EQ(share::saveCopy(file, root.path() / "no folder", false), share::SaveOutcome::Failed);

    // Kept as a separate path so that the last check need not go through staging after finish has
    // ended it.
    const fs::path folder = staging->folder();
    // The result tells whether the work folder was removed: false keeps it for NotCompleted, true
    // means it is gone.
    EXPECT_FALSE(share::finish(staging, share::Outcome::NotCompleted));
    EXPECT_TRUE(fs::exists(file)) << "kept for another try";
    EXPECT_TRUE(share::finish(staging, share::Outcome::Dismissed));
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace tonvaro
