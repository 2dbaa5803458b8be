#pragma once
// The growable buffer of a whole-file read. Its sizes come from the file, so every reservation
// here may be refused (false, the buffer as it was) instead of ending the program.

#include <cstddef>
#include <string>

namespace scribane::os {

// Resizes `buffer` to its present size plus `content` bytes (the new bytes are scratch for the
// reads), with room for up to `spare` further bytes. The spare is halved until it can be had, so
// a content that fits is never refused for the room beyond it; false only when the content
// itself does not fit.
[[nodiscard]] bool make_read_room(std::string& buffer, std::size_t content, std::size_t spare) noexcept;

// Resizes `buffer` to at least `at_least` bytes, doubling it at the least.
[[nodiscard]] bool grow_read_room(std::string& buffer, std::size_t at_least) noexcept;

}  // namespace scribane::os
