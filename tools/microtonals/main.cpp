// Writes "Microtonals.plist": an array of {"nam": name, "stp": steps in
// semitones from the root, the period last}.
#include <cstdio>
#include <set>
#include <string>

#include "platform/plist/Value.h"
#include "platform/plist/Writer.h"
#include "tools/microtonals/Scales.h"

// Checks every scale before writing anything, so a rejected one leaves the output path untouched.
// Returns 2 for wrong usage and 1 for a failed check or write.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    namespace plist = tonvaro::plist;
    namespace mt = tonvaro::microtonals;
    const auto scales = mt::allScales();
    if (scales.size() > mt::kMaxScales) {
        std::fprintf(stderr, "%s: %zu scales, the table holds %zu\n", argv[0], scales.size(), mt::kMaxScales);
        return 1;
    }
    std::set<std::string> names;
    plist::Array entries;
    for (const auto& scale : scales) {
        // The name is inserted only when the layout passes, so an empty `problem` inside this
        // branch means that the set already held the name.
        if (std::string problem = mt::layoutProblem(scale); !problem.empty() || !names.insert(scale.name).second) {
            std::fprintf(stderr, "%s: scale \"%s\": %s\n", argv[0], scale.name.c_str(),
                         problem.empty() ? "name used twice" : problem.c_str());
            return 1;
        }
        plist::Array steps(scale.steps.begin(), scale.steps.end());
        entries.push_back(plist::Dictionary{{"nam", scale.name}, {"stp", std::move(steps)}});
    }
    std::string error;
    // Reached only with the full list; `entries` is moved into the value and must not be used
    // afterwards.
    if (!plist::writeFileAtomic(argv[1], plist::Value(std::move(entries)), &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
