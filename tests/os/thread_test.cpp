/*
 * Checks three things about run_thread_to_end and system_thread_name. The work runs on a new
 * thread with the requested name and stack size. Long names are cut without splitting a UTF-8
 * character. A stack size the system refuses comes back as a Create-stage failure, and the work
 * never runs.
 */
#include "os/thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

namespace scribane::os {
namespace {

TEST(Thread, RunsTheWorkWithTheChosenNameAndStack) {
    std::string name;
    std::size_t stack = 0;
    // The work reads its own name and stack size back from the running thread and stores them
    // through the reference captures, so the checks below compare what the system actually
    // applied.
    const auto outcome = run_thread_to_end({"appctx-creation", 8 * 1024 * 1024}, [&] {
        char buffer[32] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name = buffer;
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
    });
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(name, "appctx-creation");
    EXPECT_EQ(stack, 8u * 1024 * 1024);
}

TEST(Thread, LongNamesAreCutToTheSystemLimitOnACharacterBoundary) {
    // The cut keeps 15 bytes, the 16-byte system thread-name buffer less its terminator, which
    // gives "generated appli".
    EXPECT_EQ(system_thread_name("generated application context"), "generated appli");
    EXPECT_EQ(system_thread_name("short"), "short");
    // "é" is two bytes at offsets 14 and 15: cutting at 15 would split it.
    EXPECT_EQ(system_thread_name("abcdefghijklmn\xc3\xa9xyz"), "abcdefghijklmn");
}

TEST(Thread, AStackTheSystemRefusesIsACreateFailure) {
    bool ran = false;
    // Below PTHREAD_STACK_MIN: refused before any thread exists.
    const auto outcome = run_thread_to_end({"tiny", 1}, [&] { ran = true; });
    ASSERT_FALSE(outcome.ok());
    const ThreadError& failure = outcome.error();
    EXPECT_EQ(failure.stage, ThreadError::Stage::Create);
    EXPECT_EQ(failure.text, "Os { code: 22, kind: EINVAL, message: \"Invalid argument\" }");
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace scribane::os
