// Restores a hostile saved state through the LV2 state interface, as a host
// does, and reports the answer and the time it took: the state holds an array
// of N `<true/>` values (default 2,000,000). Run under `/usr/bin/time -v` for
// the peak memory.
//   tonvaro-hostile-state [N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files/ScratchDataRoot.h"
#include "plugin/lv2/Lv2PortLayout.h"
#include "tests/plugin/lv2/LilvHost.h"

using namespace tonvaro;

namespace {

std::string hostileState(long values) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>BIG</key><array>";
    xml.reserve(xml.size() + std::size_t(values) * 7 + 32);
    for (long i = 0; i < values; ++i) xml += "<true/>";
    return xml + "</array></dict></plist>";
}

}  // namespace

int main(int argc, char** argv) {
    const long values = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2'000'000;
    files::ScratchDataRoot root;
    test::LilvHost host;
    test::LilvHost::Instance* in = host.instantiate(lv2::kMultiOutputBuild.uri);
    if (!in) {
        std::fprintf(stderr, "tonvaro-hostile-state: the plug-in did not instantiate\n");
        return 1;
    }
    const std::string xml = hostileState(values);
    const auto start = std::chrono::steady_clock::now();
    const LV2_State_Status status = host.restoreStateText(*in, xml);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld values, %zu bytes: %s in %.3f s\n", values, xml.size(),
                status == LV2_STATE_SUCCESS ? "restored" : "refused", seconds);
    return 0;
}
