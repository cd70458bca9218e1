/*
 * Moves messages from producers to the consumer through a linked list whose nodes circulate.
 * tavEnqueue() fills a node from takeFreeNode() and links it at the back; tavDequeue() steps the
 * front forward and gives the node it leaves to returnNode(), from where takeFreeNode() collects
 * it again.
 */
#include "engine/core/one_queue.h"

namespace tonvaro {

one_queue::one_queue(std::size_t preallocated) {
    // The extra node is the dummy, so 1024 requested messages make a capacity of 1025.
    grow(preallocated + 1);
    Node* dummy = takeFreeNode();
    back_ = dummy;
    front_ = dummy;
}

one_queue::~one_queue() = default;

void one_queue::grow(std::size_t count) {
    // Each chunk is a separate array, so growing never moves nodes already linked.
    auto chunk = std::make_unique<Node[]>(count);
    for (std::size_t n = 0; n < count; ++n) {
        chunk[n].nextFree = freeNodes_;
        freeNodes_ = &chunk[n];
    }
    chunks_.push_back(std::move(chunk));
    capacity_ += count;
}

one_queue::Node* one_queue::takeFreeNode() {
    // The acquire pairs with the release in returnNode(), making the nextFree links visible.
    if (!freeNodes_) freeNodes_ = returned_.exchange(nullptr, std::memory_order_acquire);
    // Doubles the pool, for example from 1025 to 2050 nodes.
    if (!freeNodes_) grow(capacity_);
    Node* node = freeNodes_;
    freeNodes_ = node->nextFree;
    node->next.store(nullptr, std::memory_order_relaxed);
    return node;
}

void one_queue::returnNode(Node* node) {
    // Only the consumer pushes and producers only take the whole stack at
    // once, so a plain compare-and-swap push is free of ABA.
    node->nextFree = returned_.load(std::memory_order_relaxed);
    // A failed exchange reloads nextFree with the current top, so the loop needs no body.
    while (!returned_.compare_exchange_weak(node->nextFree, node, std::memory_order_release,
                                            std::memory_order_relaxed)) {
    }
}

void one_queue::tavEnqueue(const QMessage& message) {
    std::lock_guard<std::mutex> lock(enqueueLock_);
    Node* node = takeFreeNode();
    node->message = message;
    // The release publishes the message, which must therefore be written first.
    back_->next.store(node, std::memory_order_release);
    back_ = node;
}

const QMessage* one_queue::tavDequeue() {
    Node* next = front_->next.load(std::memory_order_acquire);
    if (!next) return nullptr;
    Node* spent = front_;
    front_ = next;
    returnNode(spent);
    return &next->message;
}

bool one_queue::empty() const { return front_->next.load(std::memory_order_acquire) == nullptr; }

std::size_t one_queue::capacity() const {
    std::lock_guard<std::mutex> lock(enqueueLock_);
    return capacity_;
}

}  // namespace tonvaro
