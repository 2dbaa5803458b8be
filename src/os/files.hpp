#pragma once
// Whole-file document operations and the texts of their errors. The interface is the same on
// every platform; the back-end (posix/ or win32/) supplies the bodies.
//
// Error texts reaching the page:
//   a system error        "{message} (os error {code})"
//   a fixed text          one of the k*Text constants below, unchanged
//   out of memory         "out of memory"

#include <optional>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace scribane::os {

// The fixed texts keep their historical wording on every platform: pages compare them.
inline constexpr std::string_view nul_in_path_text = "strings passed to WinAPI cannot contain NULs";
inline constexpr std::string_view write_zero_text = "failed to write whole buffer";
inline constexpr std::string_view invalid_utf8_text = "stream did not contain valid UTF-8";
inline constexpr std::string_view out_of_memory_text = "out of memory";

class FileError {
public:
    enum class Kind { System, Fixed, OutOfMemory };

    [[nodiscard]] static FileError system(int code) noexcept { return FileError(Kind::System, code, {}); }
    // `text` must outlive the error: pass one of the k*Text constants.
    [[nodiscard]] static FileError fixed(std::string_view text) noexcept { return FileError(Kind::Fixed, 0, text); }
    [[nodiscard]] static FileError out_of_memory() noexcept { return FileError(Kind::OutOfMemory, 0, out_of_memory_text); }

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    [[nodiscard]] int code() const noexcept { return code_; }
    [[nodiscard]] std::string_view fixed_text() const noexcept { return fixed_; }

    friend bool operator==(const FileError&, const FileError&) = default;

private:
    FileError(Kind kind, int code, std::string_view fixed) noexcept : kind_(kind), code_(code), fixed_(fixed) {}
    Kind kind_;
    int code_;
    std::string_view fixed_;
};

// The system's message for an error code (back-end), then " (os error {code})".
[[nodiscard]] std::string system_error_message(int code);
[[nodiscard]] std::string system_error_text(int code);
[[nodiscard]] std::string system_error_text(const FileError& error);

template <typename T>
using FileResult = Result<T, FileError>;
using FileStatus = FileResult<Unit>;
[[nodiscard]] inline FileStatus file_ok() { return Unit{}; }

// The parent of a path, by text alone (the disk is never touched): the text before the last
// name, without the separators and ignored "." names in front of it; "" for a bare name;
// none when the path has no name (empty, a root alone).
[[nodiscard]] std::optional<std::string_view> path_parent(std::string_view path) noexcept;

// Creates a folder and every missing folder above it: climb to the nearest existing ancestor,
// then descend creating. Folders made meanwhile by others count as made.
[[nodiscard]] FileStatus create_folder_tree(std::string_view folder);

// Replaces the whole content of the file at `path` with `bytes`, creating it when missing.
// A failure leaves the former content intact wherever the back-end can replace atomically; where
// the system refuses the replace but the file itself can still be written, it is rewritten in
// place, and only a failure midway there loses the former content. No temporary file remains.
[[nodiscard]] FileStatus write_whole_file(std::string_view path, std::string_view bytes);

// The whole content of the file at `path`, which must be well-formed UTF-8.
[[nodiscard]] FileResult<std::string> read_whole_file(std::string_view path);

// The same, appended to what `buffer` already holds (which is kept and not checked). When
// `spare_for` is given, room for up to spare_for(size hint) further bytes is reserved as well, as
// much of it as can be had, so that a caller can grow the text in place; the content alone
// decides "out of memory". Every reservation here reports a refusal as "out of memory", also in
// a program whose other allocations end it when memory runs out. On failure `buffer` holds its
// former bytes only.
using SpareRoom = std::size_t (*)(std::size_t content_size) noexcept;
[[nodiscard]] FileStatus read_whole_file_into(std::string_view path, std::string& buffer, SpareRoom spare_for = nullptr);

}  // namespace scribane::os
