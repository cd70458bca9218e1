#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tonvaro {

class AlertPresenter;
class AppEngine;

// The dialogs that guard the import of a received pattern, bank or song
// archive (it lies in the documents folder "Inbox", which goes once the
// dialog is done with it) and report the import's result. Main thread only.
class ArchiveImportDialogs {
public:
    // What the front panel does for the imports; each may be empty.
    struct Hooks {
        // Opens a pattern or song position as the panel does; without it the
        // engine switches directly.
        std::function<void(int32_t code)> openPattern;
        // The transport's stop button.
        std::function<void()> stopTransport;
        // The song button (switches song mode on).
        std::function<void()> pressSongButton;
        // Leaves the menus, closing an open value list.
        std::function<void()> leaveMenus;
    };

    ArchiveImportDialogs(AppEngine& engine, AlertPresenter& alerts, Hooks hooks = {});

    void importBankFile(const std::string& path);
    void importPatternFile(const std::string& path);
    void importSongFile(const std::string& path);
    // 1 a pattern, 2 a song imported, 0 failed, -1 no empty user slot.
    void patternImportDone(int result);

    // The user default that names the next bank share.
    static constexpr const char* kBankFileNameKey = "bankFileName";

private:
    void openPattern(int32_t code);
    void stopTransportIfPlaying();
    void leaveMenus();
    bool songMode() const;
    void importPatternToNew(const std::string& path);
    void importPatternToCurrent(const std::string& path);
    void askToImportPatternIntoEmptySlot(const std::string& path);
    void askToSaveModifiedSong(const std::string& path);
    void cannotImportInSongMode(bool deleteInbox);

    AppEngine& engine_;
    AlertPresenter& alerts_;
    Hooks hooks_;
};

}  // namespace tonvaro
