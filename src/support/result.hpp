#pragma once
// A value or an error. Parsers, factories and operations that can fail return one of these
// instead of throwing; the error is an Error text unless the layer has a richer one of its own
// (a file error with its code, an argument error, a thread's failure).

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace scribane {

struct Error {
    std::string message;
};

[[nodiscard]] inline Error make_error(std::string message) { return Error{std::move(message)}; }

template <typename T, typename E = Error>
class [[nodiscard]] Result {
public:
    using value_type = T;
    using error_type = E;

    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}   // NOLINT: implicit on purpose
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}   // NOLINT: implicit on purpose

    [[nodiscard]] bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    [[nodiscard]] T& value() & { assert(ok()); return std::get<0>(state_); }
    [[nodiscard]] const T& value() const& { assert(ok()); return std::get<0>(state_); }
    [[nodiscard]] T&& value() && { assert(ok()); return std::get<0>(std::move(state_)); }

    [[nodiscard]] const E& error() const& { assert(!ok()); return std::get<1>(state_); }
    [[nodiscard]] E&& error() && { assert(!ok()); return std::get<1>(std::move(state_)); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    std::variant<T, E> state_;
};

// For operations with nothing to return but a possible error.
struct Unit {};
using Status = Result<Unit>;
[[nodiscard]] inline Status ok_status() { return Unit{}; }

}  // namespace scribane

// Returns the error of `expression` (a Result) from the enclosing function when it failed;
// the enclosing function's result must take that error type.
#define SCRIBANE_TRY(expression)                                                    \
    do {                                                                            \
        if (auto&& scribane_try_result = (expression); !scribane_try_result) {      \
            return std::move(scribane_try_result).error();                          \
        }                                                                           \
    } while (false)

// Declares `name` holding the value of `expression` (a Result), or returns its error from the
// enclosing function as SCRIBANE_TRY does.
#define SCRIBANE_TRY_ASSIGN(name, expression)                                       \
    auto&& name##_result = (expression);                                            \
    if (!name##_result) return std::move(name##_result).error();                    \
    auto name = std::move(name##_result).value()
