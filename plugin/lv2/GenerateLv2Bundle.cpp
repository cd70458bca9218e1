// Writes a build's bundle description: generate-lv2-bundle multi|single
// <bundle folder> <library file name>. The unit is made in a scratch data
// root, so generating touches no user data.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/ChangeNotices.h"
#include "platform/files/ScratchDataRoot.h"
#include "plugin/TonvaroAudioUnit.h"
#include "plugin/lv2/Lv2BundleDescription.h"

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tonvaro;
    if (argc != 4 || (std::strcmp(argv[1], "multi") != 0 && std::strcmp(argv[1], "single") != 0)) {
        std::fprintf(stderr, "usage: %s multi|single <bundle folder> <library file name>\n", argv[0]);
        return 2;
    }
    const bool multiOutput = std::strcmp(argv[1], "multi") == 0;
    const lv2::Lv2Build& build = multiOutput ? lv2::kMultiOutputBuild : lv2::kSingleOutputBuild;
    const std::filesystem::path bundle = argv[2];
    try {
        files::ScratchDataRoot root;
        ChangeNotices::setThisExecutable(multiOutput ? Executable::MultiOutputPlugin : Executable::SingleOutputPlugin);
        TonvaroAudioUnit unit(multiOutput);
        std::filesystem::create_directories(bundle);
        const bool written = writeFile(bundle / "manifest.ttl", lv2::manifestTurtle(build, argv[3])) &&
                             writeFile(bundle / (std::string(build.name) + ".ttl"), lv2::pluginTurtle(build, unit, {TONVARO_VERSION_MINOR, TONVARO_VERSION_MICRO}));
        if (!written) {
            std::fprintf(stderr, "cannot write the bundle description in %s\n", bundle.c_str());
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
