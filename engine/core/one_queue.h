#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/QMessage.h"
#include "platform/ring/TryLockFlag.h"
#include "platform/rt.h"

namespace tonvaro {

// The engine's message queue: producers on any thread but the render thread
// append messages; one consumer at a time (the render thread, or the user
// interface while nothing renders) takes them in order.
//
// The queue always holds one dummy node at the front; it is empty when the
// front has no successor. A taken message becomes the new dummy, so its
// contents stay valid until the next take. Nodes are preallocated: the
// consumer never allocates or frees, it hands each spent dummy back to the
// producers through a lock-free stack. Producers are serialised by a mutex and
// grow the pool (off the render thread) only when every node is in flight.
class one_queue {
public:
    explicit one_queue(std::size_t preallocated = 1024);
    ~one_queue();
    one_queue(const one_queue&) = delete;
    one_queue& operator=(const one_queue&) = delete;

    // Appends a message (producers; never the render thread).
    void tavEnqueue(const QMessage& message);

    // Takes the next message, or returns null when the queue is empty. The
    // message stays valid until the next call. The caller must hold the
    // dequeue side (`dequeueLock`).
    TONVARO_RT const QMessage* tavDequeue();

    TONVARO_RT bool empty() const;

    // Guards the consumer side: the render thread only try-locks it, which
    // is wait-free.
    TryLockFlag& dequeueLock() { return dequeueLock_; }

    // Nodes owned by the queue (preallocated plus grown), for tests.
    std::size_t capacity() const;

private:
    struct Node {
        std::atomic<Node*> next{nullptr};
        Node* nextFree = nullptr;
        QMessage message;
    };

    Node* takeFreeNode();
    TONVARO_RT void returnNode(Node* node);
    void grow(std::size_t count);

    mutable std::mutex enqueueLock_;
    TryLockFlag dequeueLock_;
    Node* back_ = nullptr;                 // guarded by enqueueLock_
    Node* front_ = nullptr;                // consumer side
    Node* freeNodes_ = nullptr;            // guarded by enqueueLock_
    std::atomic<Node*> returned_{nullptr}; // spent dummies handed back by the consumer
    std::vector<std::unique_ptr<Node[]>> chunks_;
    std::size_t capacity_ = 0;
};

}  // namespace tonvaro
