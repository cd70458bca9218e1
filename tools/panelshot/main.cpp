// tonvaro-panelshot: renders the plug-in screen in a named state to PNG.
//   tonvaro-panelshot STATE OUT.png [SCALE]    STATE: main, stepeditor, sample, wavetable, menus, filters
//   tonvaro-panelshot --all FOLDER [SCALE]     every state, as FOLDER/screen-STATE.png
//   and the in-panel dialogs: alert, alert4, textalert, picker (FOLDER/dialog-STATE.png),
//   and the whole panel: panel, wide, single, offline, mixer, editor, skin0 .. skin28 (FOLDER/panel-STATE.png, at scale 2
//   unless given; --all shoots skin0 and skin5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/panelshot/DialogFixture.h"
#include "tools/panelshot/PadStates.h"
#include "tools/panelshot/PanelFixture.h"
#include "tools/panelshot/ScreenFixture.h"

namespace {

// The engine reads and writes its data root: the tool keeps it in a
// throw-away folder unless one is given.
std::filesystem::path useScratchDataRoot() {
    if (const char* home = std::getenv("TONVARO_HOME"); home && *home) return {};
    char pattern[] = "/tmp/tonvaro-panelshot-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder) return {};
    setenv("TONVARO_HOME", folder, 1);
    return folder;
}

bool isPanel(const std::string& state) {
    const auto& names = tonvaro::PanelFixture::stateNames();
    return std::find(names.begin(), names.end(), state) != names.end() || tonvaro::PanelFixture::isSkinState(state);
}

// The whole panel, at the pixel scale of the host view (2 unless given); also
// in each pad mode (pads-trigger, pads-seq, pads-mute, pads-keys,
// pads-chords, pads-jump, pads-erase, pads-slice).
bool shootPanel(const std::string& state, const std::filesystem::path& out, double scale) {
    auto fixture = tonvaro::isPadState(state) ? tonvaro::padStateFixture(state, scale)
                                              : tonvaro::PanelFixture::forState(state, scale);
    if (!fixture || !fixture->render().writePng(out)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return false;
    }
    std::printf("%s\n", out.c_str());
    return true;
}

bool isDialog(const std::string& state) {
    const auto& names = tonvaro::DialogFixture::stateNames();
    return std::find(names.begin(), names.end(), state) != names.end();
}

template <typename Fixture>
bool shoot(const std::string& state, const std::filesystem::path& out, double scale) {
    Fixture fixture(scale);
    if (!fixture.enter(state)) {
        std::fprintf(stderr, "unknown state \"%s\"\n", state.c_str());
        return false;
    }
    if (!fixture.render().writePng(out)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return false;
    }
    std::printf("%s\n", out.c_str());
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: tonvaro-panelshot STATE OUT.png [SCALE]\n       tonvaro-panelshot --all FOLDER [SCALE]\n"
                         "states:");
    for (const auto& name : tonvaro::ScreenFixture::stateNames()) std::fprintf(stderr, " %s", name.c_str());
    for (const auto& name : tonvaro::DialogFixture::stateNames()) std::fprintf(stderr, " %s", name.c_str());
    for (const auto& name : tonvaro::PanelFixture::stateNames()) std::fprintf(stderr, " %s", name.c_str());
    for (const auto& name : tonvaro::padStateNames()) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const double scale = argc > 3 ? std::atof(argv[3]) : 4;
    if (!(scale >= 1 && scale <= 8)) return usage();
    const std::filesystem::path scratch = useScratchDataRoot();
    bool ok = true;
    if (std::string(argv[1]) == "--all") {
        std::filesystem::create_directories(argv[2]);
        for (const auto& state : tonvaro::ScreenFixture::stateNames())
            ok = shoot<tonvaro::ScreenFixture>(state, std::filesystem::path(argv[2]) / ("screen-" + state + ".png"), scale) && ok;
        for (const auto& state : tonvaro::DialogFixture::stateNames())
            ok = shoot<tonvaro::DialogFixture>(state, std::filesystem::path(argv[2]) / ("dialog-" + state + ".png"), scale) && ok;
        for (const auto& state : tonvaro::PanelFixture::stateNames())
            ok = shootPanel(state, std::filesystem::path(argv[2]) / ("panel-" + state + ".png"), argc > 3 ? scale : 2) && ok;
        for (const auto& state : tonvaro::padStateNames())
            ok = shootPanel(state, std::filesystem::path(argv[2]) / ("panel-" + state + ".png"), argc > 3 ? scale : 2) && ok;
    } else if (isPanel(argv[1]) || tonvaro::isPadState(argv[1])) {
        ok = shootPanel(argv[1], argv[2], argc > 3 ? scale : 2);
    } else if (isDialog(argv[1])) {
        ok = shoot<tonvaro::DialogFixture>(argv[1], argv[2], scale);
    } else {
        ok = shoot<tonvaro::ScreenFixture>(argv[1], argv[2], scale);
    }
    if (!scratch.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    return ok ? 0 : 1;
}
