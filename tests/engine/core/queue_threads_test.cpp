/*
 * Runs three hand-over structures with real threads at both ends: a message queue, a refresh ring
 * and a bounded queue. Each test has several writers and one reader at a time, numbers the items
 * and checks that they arrive exactly once. The two queues must also keep each writer's own order,
 * while the order between writers is left open. The message queue's reader must get by without
 * allocating memory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/RefreshRing.h"
#include "engine/core/one_queue.h"
#include "platform/ring/BoundedQueue.h"
#include "tests/support/AllocationCounter.h"

namespace tonvaro {
namespace {

constexpr int kPerProducer = 10000;

TEST(MessageQueueThreads, TwoProducersArriveCompleteAndInOrder) {
    one_queue queue;
    std::atomic<int> producersDone{0};
    auto produce = [&](int producer) {
        for (int n = 0; n < kPerProducer; ++n) {
            QMessage m;
            m.type = 3;
            m.i[0] = producer;
            m.i[1] = n;
            queue.tavEnqueue(m);
        }
        producersDone.fetch_add(1);
    };

    int next[2] = {0, 0};
    bool inOrder = true;
    std::size_t consumerAllocations = 0;
    std::thread consumer([&] {
        test::AllocationCounter allocations;
        std::lock_guard lock(queue.dequeueLock());
        for (;;) {
            // Read before the drain, not after it. If both producers were done at this point, the
            // drain below sees their last messages. Read after the drain, it could turn true just
            // behind a late message and end the loop with that message still queued.
            bool finished = producersDone.load() == 2;
            while (const QMessage* m = queue.tavDequeue()) {
                int p = m->i[0];
                // next[p] is the number awaited from producer p. The range test comes first, so a
                // bad p never reaches the index.
                inOrder &= (p == 0 || p == 1) && m->i[1] == next[p];
                if (p == 0 || p == 1) next[p] = m->i[1] + 1;
            }
            if (finished) break;
            std::this_thread::yield();
        }
        consumerAllocations = allocations.count();
    });
    std::thread a(produce, 0), b(produce, 1);
    a.join();
    b.join();
    // The results are plain variables written by the consumer; they may be read only after this
    // join.
    consumer.join();

    EXPECT_TRUE(inOrder);
    EXPECT_EQ(next[0], kPerProducer);
    EXPECT_EQ(next[1], kPerProducer);
    EXPECT_EQ(consumerAllocations, 0u);
}

TEST(RefreshRingThreads, TwoWritersLoseNothingWithinCapacity) {
    auto ring = std::make_unique<RefreshRing>();
    // The writers don't wait for the reader, so nothing is lost only as long as their 800 entries
    // together fit in the ring.
    constexpr int kEach = 400;
    // Counted by address, with slot 0 unused because addresses start at 1. Only one thread touches
    // it at a time: the reader, and after its join the main thread.
    std::vector<int> seen(2 * kEach + 1, 0);
    std::atomic<bool> writing{true};
    std::thread reader([&] {
        int32_t address = 0;
        while (writing.load()) {
            while (ring->read(address)) ++seen[address];
            std::this_thread::yield();
        }
    });
    std::thread render([&] {
        for (int i = 1; i <= kEach; ++i) ring->write(i);
    });
    std::thread observer([&] {
        for (int i = kEach + 1; i <= 2 * kEach; ++i) ring->write(i);
    });
    render.join();
    observer.join();
    writing = false;
    reader.join();
    // The reader may stop with entries still in the ring, as writing can end just after its last
    // pass. This drain collects them.
    int32_t address = 0;
    while (ring->read(address)) ++seen[address];
    for (int i = 1; i <= 2 * kEach; ++i) EXPECT_EQ(seen[i], 1) << i;
}

TEST(BoundedQueueThreads, ManyProducersOneConsumer) {
    struct Request {
        int producer;
        int sequence;
    };
    auto queue = std::make_unique<BoundedQueue<Request, 64>>();
    constexpr int kProducers = 3;
    constexpr int kEach = 5000;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        // p is captured by value because the loop variable changes while the threads run.
        producers.emplace_back([&, p] {
            // A push into the full queue fails, so the producer yields and tries the same n again.
            // Moving on would leave a gap in its sequence.
            for (int n = 0; n < kEach; ++n) {
                while (!queue->tryPush({p, n})) std::this_thread::yield();
            }
        });
    }
    int next[kProducers] = {};
    bool inOrder = true;
    int received = 0;
    while (received < kProducers * kEach) {
        Request r{};
        if (!queue->tryPop(r)) {
            std::this_thread::yield();
            continue;
        }
        inOrder &= r.sequence == next[r.producer];
        next[r.producer] = r.sequence + 1;
        ++received;
    }
    // All 15000 items have been received by now, so no producer can still be waiting for room and
    // the joins can't hang.
    for (auto& t : producers) t.join();
    EXPECT_TRUE(inOrder);
    Request r{};
    EXPECT_FALSE(queue->tryPop(r));
}

}  // namespace
}  // namespace tonvaro
