#pragma once
// Threads with a chosen name and stack reservation, run to their end.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace scribane::os {

struct ThreadSettings {
    // The name the system shows for the thread, given whole: a Windows thread description keeps
    // all of it, while Linux keeps at most 15 bytes (the kernel's limit of 16 with the
    // terminating NUL), so the POSIX back-end cuts a longer name at a character boundary.
    std::string name;
    std::size_t stack_size = 0;  // bytes; always passed to the system, never its default
};

// Why running a thread failed. `text` describes the system error: for Create in a structured
// form that names the code, its kind and the system's message; for Join as
// "{message} (os error {code})".
struct ThreadError {
    enum class Stage { Create, Join };
    Stage stage;
    int code;
    std::string text;
};

using ThreadStatus = Result<Unit, ThreadError>;

// Starts `work` on a new thread with `settings` and waits, without time-out, for it to end.
// The failure when it could not be created or joined.
[[nodiscard]] ThreadStatus run_thread_to_end(const ThreadSettings& settings, std::function<void()> work);

// The longest prefix of `name` that fits the system's limit for thread names, cut at a UTF-8
// character boundary.
[[nodiscard]] std::string_view system_thread_name(std::string_view name) noexcept;

}  // namespace scribane::os
