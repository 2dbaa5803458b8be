#pragma once
// Exhausted memory ends the process at once: one line on standard error, then abort, with
// nothing unwound; only inside an os::FallibleAllocations scope does operator new throw
// std::bad_alloc instead. The replaced global allocation functions live in allocation_failure.cpp.

#include <cstddef>

namespace scribane::config {

// Writes "memory allocation of {size} bytes failed" (and a hint) and aborts.
[[noreturn]] void report_allocation_failure(std::size_t size) noexcept;

// Referenced from the construction so that the replacement is linked into every program.
void install_allocation_failure_report() noexcept;

}  // namespace scribane::config
