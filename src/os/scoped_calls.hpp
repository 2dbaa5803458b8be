#pragma once
// A back-end's table of system calls, replaceable for the lifetime of a ScopedCalls so that
// fault-injection tests can fail them (a full disk, an I/O error mid-write). Production code
// never replaces them. Tests only, on one thread.

#include <utility>

namespace scribane::os {

template <typename Calls, Calls (*Real)()>
class ScopedCalls {
public:
    explicit ScopedCalls(Calls calls) : previous_(std::exchange(slot(), std::move(calls))) {}
    ~ScopedCalls() { slot() = std::move(previous_); }
    ScopedCalls(const ScopedCalls&) = delete;
    ScopedCalls& operator=(const ScopedCalls&) = delete;

    // The calls in force: the real ones unless a test replaced them.
    [[nodiscard]] static const Calls& current() noexcept { return slot(); }

private:
    static Calls& slot() noexcept {
        static Calls calls = Real();
        return calls;
    }

    Calls previous_;
};

}  // namespace scribane::os
