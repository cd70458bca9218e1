#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/SongList.h"
#include "tests/engine/render/PanelEngine.h"
#include "tests/engine/store/PatternEngineFixture.h"
#include "tests/support/FakeHost.h"
#include "tests/support/RecordingFrontPanel.h"

namespace tonvaro {
namespace {

using plist::Array;
using plist::Dictionary;

using test::OpeningPanel;
using test::PanelEngine;

class PatternFlowThreads : public test::PatternEngineTest {
protected:
    void TearDown() override {
        Songs().assign({});
        PatternEngineTest::TearDown();
    }
};

// A song played by the render thread while the main thread, as the panel,
// loads each position it asks for and the song list is read and written
// meanwhile. Under ThreadSanitizer this shows that the render thread takes
// what it needs of the song list only from the loader's staging, handed
// over with the ready flag.
TEST_F(PatternFlowThreads, ASongPlaysWhileThePanelLoadsItsPositions) {
    auto e = QBDSP::create<PanelEngine>();
    for (int32_t code : {1, 2}) ASSERT_TRUE(e->savePattern(code));
    Array positions;
    for (int32_t pattern : {1, 2, 1}) positions.emplace_back(Dictionary{{"#", pattern}, {"S", 1}, {"E", 1}});
    Songs().assign({Dictionary{{"GTMP", 1}, {"BPM", 240.0}, {"LIST", positions}}});
    e->globals.SSongMode = 1;
    e->init(2, 48000);
    e->loadDuduvaPattern(2048);
    e->switchPattern();
    OpeningPanel panel;
    panel.engine = e.get();
    e->panel = &panel;
    test::FakeHost host;
    host.giveMusicalContext = host.giveTransportState = host.giveMidiOutput = false;
    host.attach(*e);
    host.render(*e, 512, 512);
    e->safeSetTimeline(0);

    std::atomic<bool> stop{false};
    std::thread renderer([&] {
        while (!stop.load(std::memory_order_relaxed)) host.render(*e, 512, 512);
    });
    // The render thread asks again at each bar's end until the position it
    // asked for is loaded: a main thread slower than a bar (an instrumented
    // build on a loaded machine) sees the same request twice in a row, which
    // counts as one.
    const auto flow = [&panel] {
        std::vector<std::string> calls;
        for (const std::string& call : panel.calls)
            if ((call.starts_with("openPattern2") || call.starts_with("transportButton")) &&
                (calls.empty() || calls.back() != call))
                calls.push_back(call);
        return calls;
    };
    for (int i = 0; i < 200000 && flow().size() < 5; ++i) {
        e->drainPanelRequests(&panel);
        Songs().setSongValue(0, "CHG", plist::Value(true));  // an edit on the main thread meanwhile
        std::this_thread::yield();
    }
    stop = true;
    renderer.join();

    EXPECT_EQ(flow(), (std::vector<std::string>{"openPattern2 2049", "openPattern2 2050", "openPattern2 -100",
                                                     "transportButton 0", "openPattern2 2048"}));
    EXPECT_EQ(e->songMasterTempo, 240.0f);
}

// Without a panel the render thread loads each song position itself, reading
// the song list in place while the main thread keeps replacing it. Under
// ThreadSanitizer this shows that a replaced list is never freed while the
// render thread reads it.
TEST_F(PatternFlowThreads, WithoutAPanelTheRenderThreadReadsTheSongListWhileItIsReplaced) {
    auto e = QBDSP::create();
    for (int32_t code : {1, 2}) ASSERT_TRUE(e->savePattern(code));
    Array positions;
    for (int n = 0; n < 16; ++n) positions.emplace_back(Dictionary{{"#", 1 + n % 2}, {"S", 1}, {"E", 1}});
    const Dictionary song{{"GTMP", 1}, {"BPM", 960.0}, {"LIST", positions}};
    Songs().assign({song});
    e->globals.SSongMode = 1;
    e->init(2, 48000);
    e->loadDuduvaPattern(2048);
    e->switchPattern();
    test::FakeHost host;
    host.giveMusicalContext = host.giveTransportState = host.giveMidiOutput = false;
    host.attach(*e);
    host.render(*e, 512, 512);
    e->safeSetTimeline(0);

    std::atomic<int> positionsLoaded{0};
    std::thread renderer([&] {
        int32_t last = e->patternNumber;
        for (int span = 0; span < 4000 && positionsLoaded.load() < 15; ++span) {
            host.render(*e, 512, 512);
            if (e->patternNumber != last) positionsLoaded.fetch_add(1);
            last = e->patternNumber;
        }
    });
    for (int i = 0; positionsLoaded.load() < 15 && i < 100000; ++i) {
        Songs().replaceSong(0, song);
        std::this_thread::yield();
    }
    renderer.join();
    EXPECT_EQ(positionsLoaded.load(), 15);  // every position after the first
}

}  // namespace
}  // namespace tonvaro
