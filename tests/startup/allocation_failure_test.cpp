/*
 * Checks how this executable ends when memory runs out. A throwing new that fails must write
 * "memory allocation of N bytes failed" to standard error and abort rather than throw. The nothrow
 * form must still return null. Over-aligned array new must still work. The exhaustion cases run in
 * a forked child with a capped address space, so the test process itself survives.
 */
#include "allocation_failure.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <new>
#include <string>


namespace scribane {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_sanitizer = true;  // the sanitizer's allocator reports exhaustion itself
#else
constexpr bool under_sanitizer = false;
#endif

// status is the raw value from waitpid, and stderr_text is everything the child wrote to standard
// error.
struct ChildEnd {
    int status;
    std::string stderr_text;
};

// Runs `body` in a child with a small address space and collects how it ended.
template <typename Body>
ChildEnd run_in_child(Body body) {
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fds[1], STDERR_FILENO);
        ::close(pipe_fds[0]);
        // The child gets a 512 MiB address-space cap, so a 1 GiB request cannot be met.
        const rlimit limit{512u << 20, 512u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        body();
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {status, text};
}

TEST(AllocationFailure, ReportsTheSizeAndEndsAtOnce) {
    if (under_sanitizer) GTEST_SKIP() << "the sanitizer's allocator handles exhaustion";
    // This is 1073741824 bytes, the number the expected message names.
    constexpr std::size_t huge = std::size_t{1} << 30;  // more than the child may map
    const ChildEnd end = run_in_child([] {
        try {
            // Writing through a volatile pointer keeps the allocation from being optimised away.
            volatile char* block = new char[huge];
            block[0] = 1;
        } catch (...) {
            ::_exit(3);  // unwinding would be wrong: nothing may be caught
        }
    });
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGABRT) << end.status;
    EXPECT_TRUE(end.stderr_text.starts_with("memory allocation of 1073741824 bytes failed\n")) << end.stderr_text;
}

TEST(AllocationFailure, NothrowFormsStillReturnNull) {
    if (under_sanitizer) GTEST_SKIP() << "the sanitizer's allocator handles exhaustion";
    const ChildEnd end = run_in_child([] {
        // A null result exits with 4. Exit code 5 would mean the capped child still got the
        // gigabyte.
        char* block = new (std::nothrow) char[std::size_t{1} << 30];
        ::_exit(block == nullptr ? 4 : 5);
    });
    EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 4) << end.status;
}

TEST(AllocationFailure, AlignedFormsAllocateAndFree) {
    struct alignas(64) Wide {
        char bytes[64];
    };
    // alignas(64) sends this through the aligned form of new[], and the check below confirms the
    // alignment was honoured.
    auto* wide = new Wide[3];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
    delete[] wide;
}

}  // namespace
}  // namespace scribane
