#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/plist/Value.h"

namespace tonvaro {

// Paths in the documents folder and in the container shared by the app and
// both plug-in builds, the shared options file, and file operations with
// small fixed failure rules. Static functions only; main thread only.
class TAVFile {
public:
    TAVFile() = delete;

    static constexpr std::string_view kProductFolder = "Tonvaro";
    static constexpr std::string_view kOptionsFileName = "Options.plist";

    // The process's cached copy of the options file, read on first use. A
    // missing file reads as empty and an empty one is written in its place; an
    // unreadable one also reads as empty but stays as it is until a change is
    // synchronized. Writers change keys and call synchronizeOptions().
    static plist::Dictionary& globalOptions();
    // Writes this process's changes to the options file and drops the cache.
    // When the write fails (a full disk, a read-only folder) the result is
    // false, the reason is in optionsError(), and the cache stays with the
    // changes in it: this process keeps the values it set, and the next
    // synchronizeOptions() tries again.
    static bool synchronizeOptions();
    // One read-modify-write of the options file as it is now, under the lock
    // beside it from the read to the atomic write, so that no other program
    // writes between the two: `change` edits the file's content. This
    // process's unsynchronized changes go with it. False (and nothing
    // changed on disk) when the write fails.
    static bool updateOptions(const std::function<void(plist::Dictionary& options)>& change);
    // Why the last options write failed.
    static const std::string& optionsError();
    // Drops the cache, and with it unsynchronized changes; the next
    // globalOptions() reads the file again.
    static void purgeOptions();
    // Deletes the options file and writes an empty one.
    static void deleteGlobalOptions();

    // container [/ subFolder] [/ fileName]; each part is appended as a relative
    // path, so an empty file name gives the subfolder itself.
    static std::filesystem::path pathToGroupsFile(std::string_view fileName,
                                                  std::optional<std::string_view> subFolder);
    static std::filesystem::path pathToDocumentFile(std::string_view fileName);
    static std::filesystem::path pathToDocumentFile(std::string_view fileName,
                                                    std::optional<std::string_view> subFolder);
    // No subfolder is std::nullopt; a null pointer would read as a string.
    static std::filesystem::path pathToGroupsFile(std::string_view, std::nullptr_t) = delete;
    static std::filesystem::path pathToDocumentFile(std::string_view, std::nullptr_t) = delete;

    // True when something is at the path, else whether creating the folder
    // with all missing parents succeeded.
    static bool checkFolderAtPath(const std::filesystem::path& path);
    // Whether anything (file, folder, even a dangling link) is at the path.
    static bool fileExistsAtPath(const std::filesystem::path& path);
    static bool isDirectory(const std::filesystem::path& path);
    // True when nothing is at the path or removing it (a folder with all its
    // contents) succeeded.
    static bool deleteFile(const std::filesystem::path& path);
    // Delete a subfolder of the documents folder or the container; an empty
    // name is refused (false), as it would name the whole folder.
    static bool deleteDocumentSubfolder(std::string_view subFolder);
    static bool deleteGroupsSubfolder(std::string_view subFolder);

    // Copies a file or a folder with its contents; false when the destination
    // exists. A failed copy leaves nothing at the destination.
    static bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to);
    // Removes the destination first; when that fails, or the source is
    // missing, nothing is changed and the result is false. Copying or moving
    // a file onto itself changes nothing and succeeds.
    static bool copyFileWithOverwrite(const std::filesystem::path& from, const std::filesystem::path& to);
    static bool moveFileWithOverwrite(const std::filesystem::path& from, const std::filesystem::path& to);

    // "<folder>/<digits>.<extension>" (no dot for an empty extension) where
    // nothing exists yet: 10 random digits, one more for every name taken.
    static std::filesystem::path randomFileNameInFolder(const std::filesystem::path& folder,
                                                        std::string_view extension);
    // Restarts the name generator from a fixed seed, so a test can predict names.
    static void seedFileNamesForTesting(uint64_t seed);
};

}  // namespace tonvaro
