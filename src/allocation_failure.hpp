#pragma once
// Exhausted memory ends the process at once: one line on standard error, then abort, with
// nothing unwound; only inside an os::FallibleAllocations scope does operator new throw
// std::bad_alloc instead. allocation_failure.cpp replaces the global allocation functions; it
// is linked into the program (and into the tests that need it) as an object of its own.

#include <cstddef>

namespace scribane {

// Writes "memory allocation of {size} bytes failed" (and a hint) and aborts.
[[noreturn]] void report_allocation_failure(std::size_t size) noexcept;

}  // namespace scribane
