// Archive creation: every file and folder below a folder, names relative to
// it, written to a temporary file that is renamed into place when complete.
#include <zip.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/zip/Zip.h"

namespace tonvaro::zip {

namespace fs = std::filesystem;

namespace {

bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

zip_fileinfo entryInfoNow() {
    zip_fileinfo info{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date = {uInt(local.tm_sec), uInt(local.tm_min), uInt(local.tm_hour),
                     uInt(local.tm_mday), uInt(local.tm_mon), uInt(local.tm_year + 1900)};
    return info;
}

// Files and folders below `folder`, sorted, links neither listed nor followed.
std::optional<std::vector<fs::path>> contentsOf(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> entries;
    fs::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_regular_file(status) || fs::is_directory(status)) entries.push_back(it->path());
    }
    if (ec) return std::nullopt;
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool addEntry(zipFile archive, const fs::path& path, const std::string& name, bool isFolder) {
    const zip_fileinfo info = entryInfoNow();
    if (zipOpenNewFileInZip64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              isFolder ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) != ZIP_OK)
        return false;
    bool ok = true;
    if (!isFolder) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> buffer(1 << 16);
        while (ok && in) {
            in.read(buffer.data(), std::streamsize(buffer.size()));
            const auto count = in.gcount();
            if (count > 0) ok = zipWriteInFileInZip(archive, buffer.data(), unsigned(count)) == ZIP_OK;
        }
        ok = ok && !in.bad();
    }
    return zipCloseFileInZip(archive) == ZIP_OK && ok;
}

}  // namespace

bool zipFolder(const fs::path& folder, const fs::path& archivePath, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return fail(error, "no folder at " + folder.string());
    const std::optional<std::vector<fs::path>> entries = contentsOf(folder);
    if (!entries) return fail(error, "cannot list " + folder.string());

    const fs::path temporary = archivePath.string() + ".partial";
    fs::remove(temporary, ec);
    zipFile archive = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
    if (!archive) return fail(error, "cannot create " + archivePath.string());
    bool ok = true;
    for (const fs::path& path : *entries) {
        const bool isFolder = fs::is_directory(fs::symlink_status(path, ec));
        const std::string name = path.lexically_relative(folder).generic_string() + (isFolder ? "/" : "");
        if (!addEntry(archive, path, name, isFolder)) {
            ok = false;
            break;
        }
    }
    ok = zipClose(archive, nullptr) == ZIP_OK && ok;
    if (ok) fs::rename(temporary, archivePath, ec);
    if (!ok || ec) {
        fs::remove(temporary, ec);
        return fail(error, "cannot write " + archivePath.string());
    }
    return true;
}

}  // namespace tonvaro::zip
