#include "engine/store/PatternFiles.h"

#include <cstdio>

#include "engine/store/PatternKeys.h"
#include "engine/store/TAVFile.h"
#include "platform/files/Resources.h"
#include "platform/plist/Plist.h"

namespace tonvaro {

namespace {

std::optional<plist::Value> readResource(const std::string& name) {
    auto path = files::resourcePath(name, "plist");
    if (!path) return std::nullopt;
    return plist::readFile(*path);
}

}  // namespace

std::optional<std::filesystem::path> PatternFiles::userPatternPath(int32_t pattern) {
    if (pattern < 0 || pattern >= kUserPatterns) return std::nullopt;
    char name[16];
    std::snprintf(name, sizeof name, "pat%.3d.plist", int(pattern));
    return TAVFile::pathToGroupsFile(name, TAVFile::kProductFolder);
}

std::optional<plist::Dictionary> PatternFiles::readUserPattern(int32_t pattern, std::string* error) {
    auto path = userPatternPath(pattern);
    if (!path) {
        if (error) *error = "no user pattern " + std::to_string(pattern);
        return std::nullopt;
    }
    auto value = plist::readFile(*path, error);
    if (!value) return std::nullopt;
    if (plist::Dictionary* dictionary = value->dictionary()) return std::move(*dictionary);
    if (error) *error = path->string() + ": not a pattern dictionary";
    return std::nullopt;
}

plist::Dictionary PatternFiles::userPatternOrInitial(int32_t pattern, const std::optional<plist::Dictionary>& initial) {
    if (auto stored = readUserPattern(pattern)) return std::move(*stored);
    return initial.value_or(plist::Dictionary{});
}

bool PatternFiles::writeUserPattern(int32_t pattern, const plist::Dictionary& dictionary, std::string* error) {
    auto path = userPatternPath(pattern);
    if (!path) {
        if (error) *error = "no user pattern " + std::to_string(pattern);
        return false;
    }
    TAVFile::checkFolderAtPath(path->parent_path());
    return plist::writeFileAtomic(*path, dictionary, error);
}

bool PatternFiles::deleteUserPattern(int32_t pattern) {
    auto path = userPatternPath(pattern);
    // Only a file is a stored pattern; a folder of that name is left alone.
    return path && !TAVFile::isDirectory(*path) && TAVFile::deleteFile(*path);
}

std::vector<plist::Data> PatternFiles::samplesNamedBy(int32_t pattern) {
    std::vector<plist::Data> samples;
    auto stored = readUserPattern(pattern);
    if (!stored) return samples;
    for (const auto& [key, value] : *stored)
        if (patternkeys::isSampleKey(key) && value.data()) samples.push_back(*value.data());
    return samples;
}

std::optional<plist::Dictionary> PatternFiles::initialPattern() {
    auto value = readResource("Init");
    if (!value || !value->isDictionary()) return std::nullopt;
    return std::move(*value->dictionary());
}

std::optional<plist::Array> PatternFiles::factoryBank(int32_t bank) {
    if (bank < 1 || bank > 4) return std::nullopt;
    auto value = readResource(std::string("Patterns") + char('A' + bank - 1));
    if (!value || !value->isArray()) return std::nullopt;
    return std::move(*value->array());
}

}  // namespace tonvaro
