/*
 * Runs work on a new POSIX thread with a chosen stack size and name, then waits for it. The work
 * and name travel to the thread in a heap Start, which thread_entry takes over. A creation failure
 * becomes a ThreadError whose text carries the code, errno name and message, while a join failure
 * carries the plain system error text.
 */
#include "os/thread.hpp"

#include <pthread.h>

#include <cerrno>
#include <memory>

#include "os/files.hpp"

namespace scribane::os {

namespace {

// The errno name, as the error's kind.
std::string_view error_kind(int code) noexcept {
    switch (code) {
        case EAGAIN: return "EAGAIN";
        case EINVAL: return "EINVAL";
        case EPERM: return "EPERM";
        case ENOMEM: return "ENOMEM";
        case EDEADLK: return "EDEADLK";
        case ESRCH: return "ESRCH";
        default: return "other";
    }
}

// A code equal to EINVAL, for example, gives "Os { code: <code>, kind: EINVAL, message: \"<system
// message>\" }".
ThreadError create_error(int code) {
    return {ThreadError::Stage::Create, code,
            "Os { code: " + std::to_string(code) + ", kind: " + std::string(error_kind(code)) + ", message: \"" +
                system_error_message(code) + "\" }"};
}

ThreadError join_error(int code) {
    return {ThreadError::Stage::Join, code, system_error_text(code)};
}

struct Start {
    std::string name;
    std::function<void()> work;
};

extern "C" void* thread_entry(void* raw) {
    // Ownership passes here, so Start, with its name and work, is freed when the entry returns.
    std::unique_ptr<Start> start(static_cast<Start*>(raw));
    // Named from inside, so the name is in place before the work runs.
    pthread_setname_np(pthread_self(), start->name.c_str());
    start->work();
    return nullptr;
}

// Owns a pthread_attr_t for the scope.
class ThreadAttributes {
public:
    ThreadAttributes() { status_ = pthread_attr_init(&attr_); }
    ~ThreadAttributes() {
        // Destroyed only after a successful init, since a failed init leaves nothing to release.
        if (status_ == 0) pthread_attr_destroy(&attr_);
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;
    [[nodiscard]] int status() const noexcept { return status_; }
    pthread_attr_t* get() noexcept { return &attr_; }

private:
    pthread_attr_t attr_{};
    int status_ = 0;
};

}  // namespace

std::string_view system_thread_name(std::string_view name) noexcept {
    // Fifteen bytes plus the terminating NUL fill the 16-byte limit Linux puts on a thread name.
    constexpr std::size_t limit = 15;
    if (name.size() <= limit) return name;
    // Take a 20-byte name whose byte 15 continues a 3-byte character that starts at byte 14: end
    // steps back to 14, and 14 bytes are kept.
    std::size_t end = limit;
    // Step back over continuation bytes so a multi-byte character is not cut in two.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

ThreadStatus run_thread_to_end(const ThreadSettings& settings, std::function<void()> work) {
    ThreadAttributes attributes;
    if (attributes.status() != 0) return create_error(attributes.status());
    if (const int code = pthread_attr_setstacksize(attributes.get(), settings.stack_size); code != 0) {
        return create_error(code);
    }

    auto start = std::make_unique<Start>(Start{std::string(system_thread_name(settings.name)), std::move(work)});
    pthread_t thread{};
    if (const int code = pthread_create(&thread, attributes.get(), thread_entry, start.get()); code != 0) {
        return create_error(code);
    }
    // Released only once pthread_create has succeeded; on failure start still frees Start.
    start.release();  // the thread owns it now

    // The caller blocks here until the work has returned.
    if (const int code = pthread_join(thread, nullptr); code != 0) return join_error(code);
    return Unit{};
}

}  // namespace scribane::os
