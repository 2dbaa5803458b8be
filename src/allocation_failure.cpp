// Replaces the global allocation functions so that exhausted memory ends the process at once,
// as the program's failure handling requires, instead of unwinding with std::bad_alloc.
// Linux has no fast-fail exit code; std::abort() (SIGABRT) is the nearest equivalent. The
// nothrow forms keep their contract and return null: their callers handle the failure. So do
// the reservations made inside an os::FallibleAllocations scope (a document's buffer), which
// get std::bad_alloc.

#include "allocation_failure.hpp"

#include <unistd.h>

#include <cstdlib>
#include <new>

#include "os/fallible_allocation.hpp"

namespace scribane {

namespace {

// Writes to file descriptor 2 with no buffering and no allocation. It loops because write may
// accept fewer bytes than asked. A zero or negative return drops the rest of the text, since the
// caller is already on its way to abort.
void write_all(const char* text, std::size_t length) noexcept {
    while (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, length);
        if (written <= 0) return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

// N counts the literal's terminating null, which is not written.
template <std::size_t N>
void write_text(const char (&text)[N]) noexcept {
    write_all(text, N - 1);
}

}  // namespace

void report_allocation_failure(std::size_t size) noexcept {
    // No allocation here: the size is formatted into a local buffer.
    char digits[24];
    // The digits fill the buffer from its end backwards. Twenty-four bytes hold the twenty digits
    // of the largest 64-bit size. For a size of 1234, digits[20..23] become '1','2','3','4' and at
    // ends at 20.
    std::size_t at = sizeof digits;
    // The do-while writes a single '0' for a size of zero.
    do {
        digits[--at] = static_cast<char>('0' + size % 10);
        size /= 10;
    } while (size != 0);
    write_text("memory allocation of ");
    write_all(digits + at, sizeof digits - at);
    write_text(" bytes failed\n");
    write_text("note: run with core dumps enabled (ulimit -c unlimited) to obtain a backtrace\n");
    // Abort raises SIGABRT without running destructors or exit handlers, so nothing is unwound.
    std::abort();
}

namespace {

// Asking malloc for one byte when the size is zero keeps a null result meaning failure only, and
// still gives a distinct pointer.
void* allocate(std::size_t size) noexcept { return std::malloc(size == 0 ? 1 : size); }

void* allocate_aligned(std::size_t size, std::align_val_t alignment) noexcept {
    std::size_t align = static_cast<std::size_t>(alignment);
    // posix_memalign needs a power-of-two multiple of sizeof(void*). Smaller requested alignments,
    // such as 4 on a 64-bit system, are raised to 8, which still satisfies them.
    if (align < sizeof(void*)) align = sizeof(void*);
    void* block = nullptr;
    // Failure is reported by the return value rather than through block, so null is returned
    // explicitly. The caller then decides whether to throw or abort.
    if (::posix_memalign(&block, align, size == 0 ? 1 : size) != 0) return nullptr;
    return block;
}

[[noreturn]] void fail_allocation(std::size_t size) {
    // Inside an os::FallibleAllocations scope the failure is thrown for the caller to handle.
    // Everywhere else the message is written and the process aborts, so this function never
    // returns.
    if (os::allocation_failure_is_recoverable()) throw std::bad_alloc();
    report_allocation_failure(size);
}

void* allocate_or_die(std::size_t size) {
    void* block = allocate(size);
    if (block == nullptr) fail_allocation(size);
    return block;
}

void* allocate_aligned_or_die(std::size_t size, std::align_val_t alignment) {
    void* block = allocate_aligned(size, alignment);
    if (block == nullptr) fail_allocation(size);
    return block;
}

}  // namespace

}  // namespace scribane

using scribane::allocate;
using scribane::allocate_aligned;
using scribane::allocate_aligned_or_die;
using scribane::allocate_or_die;

void* operator new(std::size_t size) { return allocate_or_die(size); }
void* operator new[](std::size_t size) { return allocate_or_die(size); }
// The nothrow forms skip fail_allocation entirely and hand null back to their caller.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocate_aligned_or_die(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocate_aligned_or_die(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}

// Every delete form calls std::free, which releases blocks from both malloc and posix_memalign;
// the size and alignment arguments are ignored.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
