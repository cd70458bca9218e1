#include "app/export/DocumentSamples.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iostream>

#include "app/export/ExportFileName.h"
#include "platform/audiofile/AudioFileReader.h"
#include "platform/files/DataFolders.h"

namespace tonvaro::documentsamples {

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMinWavetableBytes = 1024;
constexpr size_t kWavetableHeadBytes = 140;

std::string lowerExtension(const fs::path& file) {
    std::string extension = file.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// A plain file that is no link.
bool isPlainFile(const fs::path& file) {
    std::error_code ec;
    return fs::symlink_status(file, ec).type() == fs::file_type::regular;
}

bool copyInto(const fs::path& file, const fs::path& folder) {
    const std::optional<std::string> name = exportEntryName(file.filename().string());
    if (!name || !isPlainFile(file)) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return !ec && fs::copy_file(file, freeNameIn(folder, *name), ec) && !ec;
}

// Copies the files below `source` (only the accepted audio files with
// `audioOnly`) into `target`, with the folders on their way; links are
// skipped, so nothing outside `source` is read.
bool copyTree(const fs::path& source, const fs::path& target, bool audioOnly) {
    std::error_code ec;
    fs::create_directory(target, ec);
    if (ec) return false;
    fs::recursive_directory_iterator it(source, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(source);
        const fs::file_type type = it->symlink_status(ec).type();
        if (type == fs::file_type::directory) {
            fs::create_directories(target / relative, ec);
        } else if (type == fs::file_type::regular && (!audioOnly || isAcceptedAudio(it->path()))) {
            fs::copy_file(it->path(), target / relative, ec);
        }
    }
    return !ec;
}

}  // namespace

std::string decodeProblem(const fs::path& file) {
    if (!isPlainFile(file)) return file.filename().string() + ": not a plain file";
    std::string error;
    std::optional<audiofile::AudioFileReader> reader = audiofile::AudioFileReader::open(file, &error);
    std::array<float, 1024> first{};
    if (reader && reader->info().frames > 0 &&
        reader->readFloat(std::span(first).first(std::size_t(reader->info().channels)), &error).value_or(0) == 0)
        reader.reset();
    if (reader) return {};
    return error.empty() ? file.filename().string() + ": no audio" : error;
}

bool isAcceptedAudio(const fs::path& file) {
    const std::string extension = lowerExtension(file);
    return extension == "wav" || extension == "aif" || extension == "aiff" || extension == "flac";
}

fs::path freeNameIn(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    fs::path candidate = folder / name;
    const fs::path plain(name);
    for (int n = 1; fs::exists(fs::symlink_status(candidate, ec)); ++n)
        candidate = folder / (plain.stem().string() + "-" + std::to_string(n) + plain.extension().string());
    return candidate;
}

int importSamples(const std::vector<fs::path>& files) {
    int copied = 0;
    for (const fs::path& file : files) {
        if (!isAcceptedAudio(file)) continue;
        // The picker's messages only count; the reason goes to standard error.
        if (const std::string problem = decodeProblem(file); !problem.empty())
            std::cerr << "tonvaro: " << file.filename().string() << " not imported: " << problem << "\n";
        else if (copyInto(file, files::documentsFolder()))
            ++copied;
    }
    return copied;
}

std::optional<fs::path> importFolder(const fs::path& folder) {
    std::error_code ec;
    const std::optional<std::string> name = exportEntryName(folder.lexically_normal().filename().string());
    if (!name || fs::symlink_status(folder, ec).type() != fs::file_type::directory) return std::nullopt;
    fs::create_directories(files::documentsFolder(), ec);
    const fs::path target = freeNameIn(files::documentsFolder(), *name);
    if (!copyTree(folder, target, true)) {
        fs::remove_all(target, ec);
        return std::nullopt;
    }
    return target;
}

bool isWavetableFile(const fs::path& file) {
    std::error_code ec;
    if (lowerExtension(file) != "wav" || !isPlainFile(file) || fs::file_size(file, ec) < kMinWavetableBytes || ec)
        return false;
    std::ifstream in(file, std::ios::binary);
    std::string head(kWavetableHeadBytes, ' ');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    for (char& c : head)
        if (static_cast<unsigned char>(c) <= 31) c = ' ';
    return head.find("wavetable") != std::string::npos && head.find("2048") != std::string::npos &&
           head.find("clm ") != std::string::npos && head.find("RIFF") != std::string::npos;
}

int importWavetables(const std::vector<fs::path>& files) {
    int copied = 0;
    for (const fs::path& file : files)
        if (isWavetableFile(file) && copyInto(file, files::documentsFolder() / "Wave")) ++copied;
    return copied;
}

fs::path pluginSamplesFolder() { return files::groupContainer() / "Tonvaro" / "AU"; }

std::string copyToPlugins(const fs::path& source, PluginCopy kind, bool* copied) {
    std::error_code ec;
    const fs::path folder = kind == PluginCopy::Wavetable ? pluginSamplesFolder() / "Wave" : pluginSamplesFolder();
    fs::create_directories(folder, ec);
    const std::optional<std::string> name = exportEntryName(source.filename().string());
    bool ok = false;
    if (!ec && name) {
        if (kind == PluginCopy::Folder) {
            if (fs::symlink_status(source, ec).type() == fs::file_type::directory) {
                fs::remove_all(folder / *name, ec);
                ok = copyTree(source, folder / *name, false);
            }
        } else if (isPlainFile(source)) {
            ok = fs::copy_file(source, folder / *name, fs::copy_options::overwrite_existing, ec) && !ec;
        }
    }
    if (copied) *copied = ok;
    // The message tells what was asked for, whatever the copy's outcome.
    switch (kind) {
        case PluginCopy::Sample: return "Sample copied";
        case PluginCopy::Wavetable: return "Wavetable copied";
        case PluginCopy::Folder: return "Folder copied";
    }
    return {};
}

bool deleteDocument(const fs::path& path) {
    std::error_code ec;
    const fs::path documents = fs::weakly_canonical(files::documentsFolder(), ec);
    const fs::path target = fs::weakly_canonical(path.parent_path(), ec) / path.filename();
    const fs::path relative = target.lexically_relative(documents);
    if (ec || relative.empty() || relative == "." || *relative.begin() == "..") return false;
    if (!fs::exists(fs::symlink_status(target, ec))) return false;
    return fs::remove_all(target, ec) > 0 && !ec;
}

}  // namespace tonvaro::documentsamples
