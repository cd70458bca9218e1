#include "app/ui/panel/ExampleLoops.h"

#include "engine/store/SampleCache.h"
#include "engine/store/TAVFile.h"
#include "platform/files/Resources.h"

namespace tonvaro {

namespace {

struct ExampleLoop {
    const char* name;
    bool factory;
};

constexpr ExampleLoop kExampleLoops[] = {
    {"Breakbeat Loop 1", true}, {"Breakbeat Loop 2", true}, {"HipHop Loop 1", true}, {"HipHop Loop 2", true},
    {"House Loop 1", false},    {"House Loop 2", false},    {"House Loop 3", false}, {"House Loop 4", false},
};

}  // namespace

void importExampleLoops(SampleCache& pool) {
    TAVFile::checkFolderAtPath(TAVFile::pathToDocumentFile(""));
    for (const ExampleLoop& loop : kExampleLoops) {
        const auto resource = files::resourcePath(loop.name, "wav");
        if (!resource) continue;
        const auto document = TAVFile::pathToDocumentFile(std::string(loop.name) + ".wav");
        TAVFile::copyFile(*resource, document);
        if (!TAVFile::fileExistsAtPath(document)) continue;
        // In the pool, not held by anything: the slot is let go at once.
        if (one_cached_sample* slot = pool.importSampleFromFile(document, loop.factory)) pool.releaseSample(slot);
    }
}

}  // namespace tonvaro
