#include "app/ui/panel/DocumentOpener.h"

#include <fstream>
#include <system_error>

#include "app/export/DocumentSamples.h"
#include "app/ui/panel/AlertPresenter.h"
#include "app/ui/panel/PanelContent.h"
#include "app/ui/panel/PendingPatternImport.h"
#include "engine/store/TAVFile.h"
#include "panel/FileNames.h"
#include "platform/zip/Zip.h"

namespace tonvaro {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kInbox = "Inbox", kStaging = "tmp";

std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string extensionOf(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext.empty() ? ext : lower(ext.substr(1));
}

bool isAudioExtension(const std::string& ext) { return ext == "wav" || ext == "aiff" || ext == "aif"; }

// A WAV file that carries a wavetable: its first 140 bytes, read as text
// with control and high bytes as blanks, name the format and the "clm " chunk.
bool looksLikeWavetable(const fs::path& file) {
    std::error_code error;
    if (fs::file_size(file, error) < 1024 || error) return false;
    std::ifstream in(file, std::ios::binary);
    std::string head(140, ' ');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    for (char& c : head)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 127) c = ' ';
    for (const char* mark : {"wavetable", "2048", "clm ", "RIFF"})
        if (head.find(mark) == std::string::npos) return false;
    return true;
}

// Whether `file` lies inside `folder` (links resolved).
bool inside(const fs::path& file, const fs::path& folder) {
    std::error_code error;
    const fs::path f = fs::weakly_canonical(file, error), d = fs::weakly_canonical(folder, error);
    auto rel = f.lexically_relative(d);
    return !rel.empty() && *rel.begin() != "..";
}

void deleteInbox() { TAVFile::deleteDocumentSubfolder(kInbox); }

fs::path staging() { return TAVFile::pathToGroupsFile("", kStaging); }

// The sample files below a folder that decode, hidden names and folders left out.
std::vector<fs::path> audioFilesBelow(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') {
            if (it->is_directory(error)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(error) && isAudioExtension(extensionOf(it->path())) &&
            documentsamples::decodeProblem(it->path()).empty())
            found.push_back(it->path());
    }
    return found;
}

}  // namespace

bool DocumentOpener::openFile(const fs::path& file) {
    std::error_code error;
    const fs::path source = fs::absolute(file, error);
    const fs::path inbox = TAVFile::pathToDocumentFile("", kInbox);
    // A sound already among the documents is the user's own: nothing to offer.
    if (isAudioExtension(extensionOf(source)) && inside(source, TAVFile::pathToDocumentFile("")) &&
        !inside(source, inbox))
        return true;
    TAVFile::checkFolderAtPath(inbox);
    const fs::path received = inbox / source.filename();
    if (!TAVFile::copyFileWithOverwrite(source, received)) {
        alerts_.alert("Cannot Import!", "The file " + source.filename().string() + " cannot be read.", {"OK"});
        return false;
    }
    return openReceived(received);
}

bool DocumentOpener::openReceived(const fs::path& received) {
    if (!received.is_absolute()) return true;
    const std::string ext = extensionOf(received);
    if (ext == "vq48") return openArchive(received);
    if (isAudioExtension(ext)) {
        offerAudioFile(received);
        return true;
    }
    if (ext == "zip") {
        offerZipFile(received);
        return true;
    }
    return refuse(ext);
}

// "<name>.<kind>.vq48": the part before the extension names the kind.
// An archive that does not decode is refused before the user is asked
// anything, and nothing but the received copy (removed) is touched.
bool DocumentOpener::openArchive(const fs::path& file) {
    const fs::path stem = file.stem();
    if (stem.extension().empty() || stem.stem().empty()) return refuse("vq48");
    const std::string name = stem.extension().string().substr(1);
    std::optional<ShareArchive::Kind> kind;
    if (name.find("bank") != std::string::npos) kind = ShareArchive::Kind::Bank;
    else if (name.find("pattern") != std::string::npos) kind = ShareArchive::Kind::Pattern;
    else if (name.find("song") != std::string::npos) kind = ShareArchive::Kind::Song;
    else return refuse("vq48");
    if (const std::string problem = checkArchive_ ? checkArchive_(file.string(), *kind) : ""; !problem.empty()) {
        refuseUnreadable("Import Failed", "Unknown error occured during import.", problem, "Close");
        return true;
    }
    if (*kind == ShareArchive::Kind::Bank) content_.importBankFile(file.string());
    else if (*kind == ShareArchive::Kind::Pattern) PendingPatternImport::shared().set(file.string());
    else content_.importSongFile(file.string());
    return true;
}

void DocumentOpener::offerAudioFile(const fs::path& file) {
    const fs::path documents = TAVFile::pathToDocumentFile("");
    if (inside(file, documents) && !inside(file, TAVFile::pathToDocumentFile("", kInbox))) return;
    if (const std::string problem = documentsamples::decodeProblem(file); !problem.empty())
        return refuseUnreadable("Cannot Import!", "The file " + file.filename().string() + " cannot be read.", problem, "OK");
    const bool wavetable = extensionOf(file) == "wav" && looksLikeWavetable(file);
    const fs::path target = wavetable ? documents / "Wave" / file.filename() : documents / file.filename();
    const std::string title = wavetable ? "Import wavetable?" : "Import sample?";
    const std::string message = "Import audio sample file\n''" + file.filename().string() + "''\ninto the " +
                                (wavetable ? "Wave" : "User") + " folder?";
    alerts_.alert(title, message, {"Yes", "Cancel"}, [this, file, target, wavetable](int button, auto) {
        if (button == 0) importAudioFile(file, target, wavetable);
        else deleteInbox();
    });
}

void DocumentOpener::importAudioFile(const fs::path& file, const fs::path& target, bool wavetable) {
    if (TAVFile::fileExistsAtPath(target)) {
        alerts_.inputText("Sample already exists!", "Choose ''Save'' to overwrite. You can also rename sample:",
                          target.stem().string(), "Save", "Cancel",
                          [this, file, target, wavetable](int button, std::optional<std::string> text) {
                              if (button == 1) renameAudioFile(file, target, wavetable, text.value_or(""));
                              deleteInbox();
                          });
        return;
    }
    TAVFile::checkFolderAtPath(target.parent_path());
    TAVFile::copyFileWithOverwrite(file, target);
    reportImported(wavetable);
    deleteInbox();
}

void DocumentOpener::renameAudioFile(const fs::path& file, const fs::path& target, bool wavetable,
                                     const std::string& typed) {
    std::string name = validateFilename(typed);
    if (name.empty()) name = target.stem().string();
    TAVFile::copyFileWithOverwrite(file, target.parent_path() / (name + target.extension().string()));
    reportImported(wavetable);
}

void DocumentOpener::reportImported(bool wavetable) {
    alerts_.alert("File imported!",
                  std::string("Audio file successfully imported to the \u201c") + (wavetable ? "Wave" : "User") +
                      "\u201d samples folder.",
                  {"OK"});
    content_.sampleFilesChanged();
}

void DocumentOpener::offerZipFile(const fs::path& file) {
    TAVFile::deleteFile(staging());
    TAVFile::checkFolderAtPath(staging());
    if (!zip::unzipInto(file, staging())) {
        TAVFile::deleteFile(staging());
        deleteInbox();
        alerts_.alert("Unzip Error", "Unknown error during unzipping the archive!", {"Close"});
        return;
    }
    deleteInbox();
    std::vector<fs::path> files = audioFilesBelow(staging());
    if (files.empty()) {
        alerts_.alert("Nothing to import!",
                      "There were no sample files found in given zip archive. Nothing will be imported.", {"OK"});
        TAVFile::deleteFile(staging());
        return;
    }
    alerts_.inputText("Import zip",
                      "You are going to extract zip archive with samples into VQ-48 folder. Enter destination folder "
                      "name:",
                      validateFilename(file.stem().string()), "Import", "Cancel",
                      [this, files](int button, std::optional<std::string> text) {
                          if (button == 1) importZipContents(files, text.value_or(""));
                      });
}

void DocumentOpener::importZipContents(const std::vector<fs::path>& files, const std::string& typed) {
    const std::string name = validateFilename(typed);
    const fs::path folder = TAVFile::pathToDocumentFile(name);
    TAVFile::checkFolderAtPath(folder);
    int moved = 0;
    for (const fs::path& file : files) {
        const fs::path to = folder / file.lexically_relative(staging());
        TAVFile::checkFolderAtPath(to.parent_path());
        if (TAVFile::moveFileWithOverwrite(file, to)) ++moved;
    }
    content_.sampleFilesChanged();
    alerts_.alert("Done!", std::to_string(moved) + " file(s) successully imported into folder ''" + name + "''.",
                  {"OK"});
    TAVFile::deleteFile(staging());
}

void DocumentOpener::refuseUnreadable(const std::string& title, const std::string& text, const std::string& reason,
                                      const std::string& button) {
    alerts_.alert(title, text + "\n(" + reason + ")", {button});
    deleteInbox();
}

bool DocumentOpener::refuse(const std::string& extension) {
    alerts_.alert("Not supported",
                  "File format you attempted to import (" + extension +
                      ") is not supported by Tonvaro app. Cannot import this file.",
                  {"OK"});
    deleteInbox();
    return false;
}

}  // namespace tonvaro
