#pragma once
// ASCII character classes and hex digits shared by the parsers and writers (URL, JSON, regular
// expressions, request paths, versions). They take any character type, and a negative or
// end-of-input value is no class.

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

namespace scribane::ascii {

template <std::integral C>
[[nodiscard]] constexpr bool is_digit(C c) noexcept {
    return c >= C('0') && c <= C('9');
}

template <std::integral C>
[[nodiscard]] constexpr bool is_letter(C c) noexcept {
    return (c >= C('a') && c <= C('z')) || (c >= C('A') && c <= C('Z'));
}

template <std::integral C>
[[nodiscard]] constexpr bool is_alphanumeric(C c) noexcept {
    return is_letter(c) || is_digit(c);
}

// The value of a hexadecimal digit (either case); -1 for any other character.
template <std::integral C>
[[nodiscard]] constexpr int hex_digit_value(C c) noexcept {
    if (is_digit(c)) return static_cast<int>(c - C('0'));
    if (c >= C('a') && c <= C('f')) return static_cast<int>(c - C('a')) + 10;
    if (c >= C('A') && c <= C('F')) return static_cast<int>(c - C('A')) + 10;
    return -1;
}

template <std::integral C>
[[nodiscard]] constexpr bool is_hex_digit(C c) noexcept {
    return hex_digit_value(c) >= 0;
}

// The hexadecimal digit of a value below 16, in lower or upper case.
template <std::integral V>
[[nodiscard]] constexpr char lower_hex_digit(V value) noexcept {
    return "0123456789abcdef"[static_cast<std::size_t>(value) & 0xFu];
}
template <std::integral V>
[[nodiscard]] constexpr char upper_hex_digit(V value) noexcept {
    return "0123456789ABCDEF"[static_cast<std::size_t>(value) & 0xFu];
}

template <std::integral C>
[[nodiscard]] constexpr C to_lower(C c) noexcept {
    return c >= C('A') && c <= C('Z') ? static_cast<C>(c - C('A') + C('a')) : c;
}

[[nodiscard]] inline std::string to_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = to_lower(c);
    return out;
}

// Whether `text` is `lower` (written in lower case) but for the case of its ASCII letters.
[[nodiscard]] constexpr bool equals_lower(std::string_view text, std::string_view lower) noexcept {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (to_lower(text[i]) != lower[i]) return false;
    }
    return true;
}

[[nodiscard]] constexpr bool starts_with_lower(std::string_view text, std::string_view lower) noexcept {
    return text.size() >= lower.size() && equals_lower(text.substr(0, lower.size()), lower);
}

}  // namespace scribane::ascii
