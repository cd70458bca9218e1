#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ShareArchive.h"

namespace tonvaro {

class AppAlerts;
class PanelContent;

// Files handed to the app from outside (given on the command line, dropped
// on the window). Each is first copied into the documents' "Inbox", as a
// received file, then handled by its extension: share archives are decoded
// and go to the screen's importers (a pattern archive waits for the panel's
// frame loop), audio files that decode become samples or wavetables after a
// confirmation, zip files
// of samples are unpacked into a folder the user names, anything else is
// refused with an alert. Main thread only.
class DocumentOpener {
public:
    // Decodes a share archive as its import would: empty when it would be
    // imported, else the reason it would be refused.
    using ArchiveCheck = std::function<std::string(const std::string& path, ShareArchive::Kind kind)>;

    DocumentOpener(AppAlerts& alerts, PanelContent& content, ArchiveCheck checkArchive = {})
        : alerts_(alerts), content_(content), checkArchive_(std::move(checkArchive)) {}

    // False only for a file type the app does not open.
    bool openFile(const std::filesystem::path& file);
    // The same for a file already received into the "Inbox".
    bool openReceived(const std::filesystem::path& received);

private:
    bool openArchive(const std::filesystem::path& file);
    void offerAudioFile(const std::filesystem::path& file);
    void importAudioFile(const std::filesystem::path& file, const std::filesystem::path& target, bool wavetable);
    void renameAudioFile(const std::filesystem::path& file, const std::filesystem::path& target, bool wavetable,
                         const std::string& typed);
    void reportImported(bool wavetable);
    void offerZipFile(const std::filesystem::path& file);
    void importZipContents(const std::vector<std::filesystem::path>& files, const std::string& typed);
    bool refuse(const std::string& extension);
    // Refuses a received file that cannot be read, with the reader's reason.
    void refuseUnreadable(const std::string& title, const std::string& text, const std::string& reason,
                          const std::string& button);

    AppAlerts& alerts_;
    PanelContent& content_;
    ArchiveCheck checkArchive_;
};

}  // namespace tonvaro
