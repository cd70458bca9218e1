#include "app/ShareArchive.h"

#include <cstdio>
#include <random>

#include "app/ArchiveScrambler.h"
#include "engine/store/TAVFile.h"
#include "platform/files/ReplacementJournal.h"
#include "platform/plist/AtomicWrite.h"
#include "platform/plist/Reader.h"
#include "platform/plist/Writer.h"
#include "platform/zip/Zip.h"

namespace tonvaro {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStagingName = "tmp";
constexpr std::string_view kContentsName = "zip";
constexpr int32_t kLastUserPattern = 255;

bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

// The member as a regular file (no link); the reason names it otherwise.
bool isMemberFile(const fs::path& path, std::string* error) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec))) return true;
    return fail(error, "the archive has no file " + path.filename().string());
}

std::optional<plist::Dictionary> dictionaryOf(std::optional<plist::Value> value, const fs::path& member,
                                              std::string* error) {
    if (value && value->dictionary()) return std::move(*value->dictionary());
    if (value) fail(error, member.filename().string() + " holds no dictionary");
    return std::nullopt;
}

// A reader's reason names the staging path; the user knows the member.
std::string memberReason(const fs::path& member, const std::string& reason) {
    const std::string full = member.string() + ": ";
    return member.filename().string() + ": " + (reason.starts_with(full) ? reason.substr(full.size()) : reason);
}

bool isPartSampleKey(const std::string& key) {
    if (key.size() != 4 || key.compare(1, 3, "smp") != 0) return false;
    const char part = key[0];
    return (part >= '0' && part <= '9') || (part >= 'A' && part <= 'F');
}

}  // namespace

fs::path ShareArchive::productFolder() { return TAVFile::pathToGroupsFile("", TAVFile::kProductFolder); }
fs::path ShareArchive::stagingFolder() { return TAVFile::pathToGroupsFile("", kStagingName); }
fs::path ShareArchive::contentsFolder() { return stagingFolder() / kContentsName; }

bool ShareArchive::resetStaging() {
    dropStaging();
    std::error_code ec;
    return fs::create_directories(stagingFolder(), ec) && !ec;
}

void ShareArchive::dropStaging() { TAVFile::deleteFile(stagingFolder()); }

void ShareArchive::recoverInterruptedImports() {
    files::ReplacementJournal::recover(productFolder(), std::string(kBankJournalName));
    dropStaging();
}

uint32_t ShareArchive::newArchiveID() {
    static std::mt19937 generator{std::random_device{}()};
    const uint32_t random31 = std::uniform_int_distribution<uint32_t>(0, 0x7FFFFFFF)(generator);
    const float fraction = float(random31) / 2147483648.0f;
    return uint32_t(double(fraction) * 4294967296.0) | 0x80000000u;
}

fs::path ShareArchive::archivePath(std::string_view name, std::string_view kind) {
    std::string safe;
    for (const char c : name) safe += (c == '/' || c == '\\' || (unsigned char)c < 0x20) ? '_' : c;
    if (safe.empty() || safe.front() == '.') safe.insert(safe.begin(), '_');
    return stagingFolder() / (safe + "." + std::string(kind) + ".vq48");
}

std::optional<std::string> ShareArchive::packContents(const fs::path& archive) {
    const bool packed = zip::zipFolder(contentsFolder(), archive);
    TAVFile::deleteFile(contentsFolder());
    if (!packed) return std::nullopt;
    return archive.string();
}

bool ShareArchive::unpackToStaging(const fs::path& archive, std::string* error) {
    // Every member is a property list (info, patterns, songs, pool samples and
    // their catalogue), so one past the property list budget could never be
    // read: it is refused before anything is written.
    zip::UnzipLimits limits;
    limits.maxEntryBytes = plist::kMaxDocumentBytes;
    std::string reason = "cannot create the staging folder";
    if (resetStaging() && zip::unzipInto(archive, stagingFolder(), limits, &reason)) return true;
    dropStaging();
    return fail(error, reason);
}

bool ShareArchive::writeInfo(const plist::Dictionary& record) {
    return plist::writeFileAtomic(contentsFolder() / kInfoName, record);
}

std::optional<ShareArchive::Info> ShareArchive::readInfo(std::string* error) {
    const fs::path path = stagingFolder() / kInfoName;
    if (!isMemberFile(path, error)) return std::nullopt;
    std::string reason;
    std::optional<plist::Dictionary> record = dictionaryOf(plist::readFile(path, &reason), path, &reason);
    if (!record) return fail(error, memberReason(path, reason)), std::nullopt;
    const plist::Value* format = record->find("FMT") == record->end() ? nullptr : &record->at("FMT");
    if (!format || !format->string()) return fail(error, "info.plist names no format"), std::nullopt;
    Info info{*format->string(), 0, {}};
    if (auto id = record->find("ID"); id != record->end()) {
        const std::optional<int64_t> value = id->second.integer();
        if (!value || *value < 0 || *value > int64_t(UINT32_MAX))
            return fail(error, "info.plist holds an unusable archive ID"), std::nullopt;
        info.id = uint32_t(*value);
    }
    info.record = std::move(*record);
    return info;
}

std::string ShareArchive::patternMemberName(int32_t pattern, std::string_view extension) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", int(pattern));
    return "pat" + std::string(number) + "." + std::string(extension);
}

std::optional<int32_t> ShareArchive::patternMemberNumber(std::string_view name, std::string_view extension) {
    if (name.size() != 7 + extension.size() || !name.starts_with("pat") || name[6] != '.' ||
        name.substr(7) != extension)
        return std::nullopt;
    int32_t number = 0;
    for (const char c : name.substr(3, 3)) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number > kLastUserPattern) return std::nullopt;
    return number;
}

bool ShareArchive::writeScrambledPattern(const fs::path& path, const plist::Dictionary& pattern, uint32_t id) {
    const std::string text = plist::toXml(pattern);
    const std::vector<uint8_t> scrambled =
        scrambleArchiveData({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, id);
    return plist::writeBytesAtomic(path, scrambled);
}

std::optional<plist::Dictionary> ShareArchive::readScrambledPattern(const fs::path& path, uint32_t id,
                                                                    std::string* error) {
    if (!isMemberFile(path, error)) return std::nullopt;
    std::string reason;
    std::optional<std::vector<uint8_t>> bytes = plist::readFileBytes(path, &reason);
    std::optional<plist::Dictionary> pattern =
        bytes ? dictionaryOf(plist::parse(scrambleArchiveData(*bytes, id), &reason), path, &reason) : std::nullopt;
    if (!pattern) fail(error, memberReason(path, reason));
    return pattern;
}

std::optional<plist::Dictionary> ShareArchive::readPlainDictionary(const fs::path& path, std::string* error) {
    if (!isMemberFile(path, error)) return std::nullopt;
    std::string reason;
    std::optional<plist::Dictionary> pattern = dictionaryOf(plist::readFile(path, &reason), path, &reason);
    if (!pattern) fail(error, memberReason(path, reason));
    return pattern;
}

std::vector<plist::Data> ShareArchive::partSampleHashes(const plist::Dictionary& pattern) {
    std::vector<plist::Data> hashes;
    for (const auto& [key, value] : pattern)
        if (isPartSampleKey(key) && value.data() && !value.data()->empty()) hashes.push_back(*value.data());
    return hashes;
}

}  // namespace tonvaro
