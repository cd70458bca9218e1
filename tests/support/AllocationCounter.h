#pragma once

#include <cstddef>

namespace tonvaro::test {

// Counts heap allocations made through operator new on the calling thread
// while the counter exists, so a test can assert that a stretch of code (a
// render span, a queue drain) allocated nothing.
class AllocationCounter {
public:
    AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations on this thread since construction.
    std::size_t count() const;

private:
    std::size_t start_;
};

}  // namespace tonvaro::test
