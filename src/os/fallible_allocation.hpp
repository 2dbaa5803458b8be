#pragma once
// Exhausted memory ends the program: its operator new reports the size it could not get and
// aborts. A few reservations are sized from outside the program (a document's length), and for
// them a refusal is an answer, not the end. While a FallibleAllocations lives on a thread, a
// failed operator new on that thread throws std::bad_alloc instead, for the caller to catch.
// Keep the scope around those reservations alone: anything else inside it loses the rule.

#include <cstddef>
#include <string>

namespace scribane::os {

class FallibleAllocations {
public:
    FallibleAllocations() noexcept;
    ~FallibleAllocations();
    FallibleAllocations(const FallibleAllocations&) = delete;
    FallibleAllocations& operator=(const FallibleAllocations&) = delete;
};

// Whether a failed allocation on this thread is to be thrown rather than end the program.
[[nodiscard]] bool allocation_failure_is_recoverable() noexcept;

// Capacity for at least `capacity` bytes in `text`, or false (and `text` unchanged) when the
// memory cannot be had.
[[nodiscard]] bool try_reserve(std::string& text, std::size_t capacity) noexcept;

}  // namespace scribane::os
