/*
 * Checks the Win32 side of run_thread_to_end. A thread it starts runs its body with the requested
 * stack reservation and with the name as its thread description. A thread the system refuses to
 * create comes back as a Create-stage ThreadError carrying the system code.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "os/thread.hpp"

namespace scribane::os {
namespace {

using GetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PWSTR*);

TEST(Win32Thread, RunsWithAReservedStackAndItsDescription) {
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    std::wstring description;
    bool ran = false;
    const auto outcome = run_thread_to_end({"scribane configuration builder", 8'388'608}, [&] {
        ran = true;
        ::GetCurrentThreadStackLimits(&low, &high);
        // GetThreadDescription is looked up at run time, so on a system whose kernel32 lacks it
        // the description stays empty and only the last check fails. Casting through void(*)()
        // turns the FARPROC into the other function-pointer type.
        const auto get_description = reinterpret_cast<GetThreadDescriptionFunction>(reinterpret_cast<void (*)()>(
            ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
        PWSTR text = nullptr;
        if (get_description != nullptr && get_description(::GetCurrentThread(), &text) >= 0 && text != nullptr) {
            // The returned buffer belongs to the caller and must be released with LocalFree.
            description = text;
            ::LocalFree(text);
        }
    });
    EXPECT_TRUE(outcome.ok());
    EXPECT_TRUE(ran);
    // The limits span the reserved stack, so a difference of exactly 8'388'608 bytes (8 MiB) shows
    // that the requested size was used as given.
    EXPECT_EQ(high - low, 8'388'608u);
    EXPECT_EQ(description, L"scribane configuration builder");
}

TEST(Win32Thread, ARefusedThreadNamesTheSystemError) {
    // Far more address space than a 64-bit process can reserve.
    const auto outcome = run_thread_to_end({"too big", std::size_t{1} << 62}, [] {});
    ASSERT_FALSE(outcome.ok());
    const ThreadError& failure = outcome.error();
    EXPECT_EQ(failure.stage, ThreadError::Stage::Create);
    EXPECT_NE(failure.code, 0);
    EXPECT_TRUE(failure.text.starts_with("Os { code: " + std::to_string(failure.code) + ", kind: ")) << failure.text;
}

}  // namespace
}  // namespace scribane::os
