#include "os/fallible_allocation.hpp"

#include <exception>

namespace scribane::os {

namespace {

// Read by operator new on every failed allocation: plain data, set up before any code runs.
constinit thread_local int fallible_depth = 0;

}  // namespace

FallibleAllocations::FallibleAllocations() noexcept { ++fallible_depth; }

FallibleAllocations::~FallibleAllocations() { --fallible_depth; }

bool allocation_failure_is_recoverable() noexcept { return fallible_depth > 0; }

bool try_reserve(std::string& text, std::size_t capacity) noexcept {
    if (capacity <= text.capacity()) {
        return true;
    }
    if (capacity > text.max_size()) {
        return false;
    }
    const FallibleAllocations fallible;
    try {
        text.reserve(capacity);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace scribane::os
