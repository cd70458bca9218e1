#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist/Value.h"

namespace tonvaro {

// The share archives' layout: the staging folder "tmp" beside the product
// folder, the "info.plist" record, the pattern members (scrambled with the
// archive's "ID" in the current formats) and the part sample keys they name.
// Everything read here comes from outside and is checked before it is used.
class ShareArchive {
public:
    ShareArchive() = delete;

    static constexpr std::string_view kSongFormat = "VQ48SONG";
    static constexpr std::string_view kBankFormat = "VQ48BANK2";
    static constexpr std::string_view kOldBankFormat = "VQ48BANK";
    static constexpr std::string_view kPatternFormat = "VQ48PAT2";
    static constexpr std::string_view kOldPatternFormat = "VQ48PATT";
    static constexpr std::string_view kInfoName = "info.plist";
    // The journal folder of a bank import, in the product folder.
    static constexpr std::string_view kBankJournalName = ".bank-import";

    // The kinds an archive's name gives ("<name>.<kind>.vq48").
    enum class Kind { Song, Bank, Pattern };

    struct Info {
        std::string format;
        uint32_t id = 0;
        plist::Dictionary record;
    };

    static std::filesystem::path productFolder();
    static std::filesystem::path stagingFolder();
    static std::filesystem::path contentsFolder();  // "tmp/zip"
    // Deletes "tmp" with its contents and creates it again (empty).
    static bool resetStaging();
    static void dropStaging();
    // At start, before anything is loaded: finishes or drops a bank import a
    // crash interrupted and removes the staging folder.
    static void recoverInterruptedImports();

    // A random seed with its top bit set.
    static uint32_t newArchiveID();
    // "tmp/<name>.<kind>.vq48"; separators and control characters in the
    // user's name become "_", so the archive always lands in "tmp".
    static std::filesystem::path archivePath(std::string_view name, std::string_view kind);
    // Zips "tmp/zip" into the archive, then deletes "tmp/zip" either way.
    static std::optional<std::string> packContents(const std::filesystem::path& archive);
    // Unzips an archive into a fresh "tmp"; false (and "tmp" gone) on failure,
    // also for a member larger than any property list may be.
    static bool unpackToStaging(const std::filesystem::path& archive, std::string* error = nullptr);

    static bool writeInfo(const plist::Dictionary& record);
    // "info.plist" of "tmp" with a string "FMT" and, when present, an "ID"
    // that fits 32 bits; none otherwise.
    static std::optional<Info> readInfo(std::string* error = nullptr);

    // "pat%.3d.<extension>".
    static std::string patternMemberName(int32_t pattern, std::string_view extension);
    // The number of a member named "pat" + three digits (000-255) + "." +
    // extension; none for any other name.
    static std::optional<int32_t> patternMemberNumber(std::string_view name, std::string_view extension);

    static bool writeScrambledPattern(const std::filesystem::path& path, const plist::Dictionary& pattern, uint32_t id);
    // A pattern member (or the plain sample catalogue of a bank) as a
    // dictionary; none, with the reason, for a missing member, a link, one
    // too large or one that does not decode.
    static std::optional<plist::Dictionary> readScrambledPattern(const std::filesystem::path& path, uint32_t id,
                                                                 std::string* error = nullptr);
    static std::optional<plist::Dictionary> readPlainDictionary(const std::filesystem::path& path,
                                                                std::string* error = nullptr);

    // The digests of the pattern's part samples ("0smp" to "Fsmp"), in key
    // order, repeats kept.
    static std::vector<plist::Data> partSampleHashes(const plist::Dictionary& pattern);
};

}  // namespace tonvaro
