// tonvaro-sheetgen OUTPUT-FOLDER
//
// Draws the plug-in panel's sprite sheets and writes each one at every scale
// (SheetCatalog.h) as a PNG image and a property list into the folder.

#include <cairo.h>

#include <filesystem>
#include <future>
#include <iostream>
#include <string>
#include <vector>

#include "tools/sheetgen/SheetBuilder.h"
#include "tools/sheetgen/SheetCatalog.h"
#include "tools/sheetgen/SheetWriter.h"
#include "tools/sheetgen/Sheets.h"

namespace {

using namespace tonvaro::sheetgen;

// Builds and writes one sheet at one scale; returns an error text or "".
std::string makeSheet(const FrameList& frames, std::string_view sheet, const ScaleVariant& variant,
                      const std::filesystem::path& folder) {
    std::string error;
    std::optional<BuiltSheet> built = buildSheet(frames, variant.scale, &error);
    if (built && writeSheet(*built, folder, sheetFileBase(sheet, variant), variant.scale, &error)) return {};
    return sheetFileBase(sheet, variant) + ": " + error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tonvaro-sheetgen OUTPUT-FOLDER\n";
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "tonvaro-sheetgen: " << folder << ": " << ec.message() << "\n";
        return 1;
    }

    std::vector<std::pair<std::string_view, FrameList>> sheets;
    for (const SheetFrameNames& required : requiredSheets()) {
        FrameList frames = framesOfSheet(required.sheet);
        std::string error;
        if (!checkFrameNames(frames, required.frames, &error)) {
            std::cerr << "tonvaro-sheetgen: " << required.sheet << ": " << error << "\n";
            return 1;
        }
        sheets.emplace_back(required.sheet, std::move(frames));
    }

    // Every sheet and scale is independent; drawing them side by side keeps
    // the build step short. Each job's output depends only on its inputs.
    std::vector<std::future<std::string>> jobs;
    for (const auto& [sheet, frames] : sheets) {
        for (const ScaleVariant& variant : kScaleVariants) {
            jobs.push_back(std::async(std::launch::async, makeSheet, std::cref(frames), sheet, variant, folder));
        }
    }
    int status = 0;
    for (auto& job : jobs) {
        std::string error = job.get();
        if (!error.empty()) {
            std::cerr << "tonvaro-sheetgen: " << error << "\n";
            status = 1;
        }
    }
    cairo_debug_reset_static_data();
    return status;
}
