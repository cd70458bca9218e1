#pragma once

#include <atomic>

namespace tonvaro {

// A plain value shared between the main thread and the audio thread without a
// lock: every access is a relaxed atomic load or store, so neither side ever
// waits and no access is a data race. Unlike std::atomic it copies (by value),
// so records holding such fields can still be copied whole.
template <typename T>
class Relaxed {
public:
    constexpr Relaxed() noexcept : value_(T{}) {}
    constexpr Relaxed(T v) noexcept : value_(v) {}  // NOLINT: implicit by design
    Relaxed(const Relaxed& other) noexcept : value_(other.load()) {}
    Relaxed& operator=(const Relaxed& other) noexcept {
        store(other.load());
        return *this;
    }
    Relaxed& operator=(T v) noexcept {
        store(v);
        return *this;
    }

    operator T() const noexcept { return load(); }  // NOLINT: implicit by design
    T load() const noexcept { return value_.load(std::memory_order_relaxed); }
    void store(T v) noexcept { value_.store(v, std::memory_order_relaxed); }
    // Replaces the value with `desired` only while it still is `expected`;
    // otherwise `expected` receives the current value. For requests that
    // two threads both rewrite.
    bool compareExchange(T& expected, T desired) noexcept {
        return value_.compare_exchange_strong(expected, desired, std::memory_order_relaxed);
    }

private:
    std::atomic<T> value_;
};

}  // namespace tonvaro
