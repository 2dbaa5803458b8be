#pragma once
// Percent-encoding and -decoding of the URL Standard (https://url.spec.whatwg.org/#percent-encoded-bytes).
//
// Each encode set is a superset of the one before it, in this order:
// C0 control < fragment; C0 control < query < special-query; query < path < userinfo < component.
// Bytes at or above 0x80 are in every set, so UTF-8 input is percent-encoded byte by byte.

#include <optional>
#include <string>
#include <string_view>

namespace scribane::web {

enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo, Component };

// True when byte c belongs to the given percent-encode set.
[[nodiscard]] bool in_encode_set(unsigned char c, EncodeSet set) noexcept;

// Appends c to out, percent-encoded ("%XX", upper-case hex) when it belongs to the set.
void append_percent_encoded(std::string& out, unsigned char c, EncodeSet set);

// The same for every byte of input.
void append_percent_encoded(std::string& out, std::string_view input, EncodeSet set);

// UTF-8 percent-encodes a whole (valid UTF-8) string.
[[nodiscard]] std::string percent_encode(std::string_view input, EncodeSet set);

// Percent-decodes bytes: "%XX" with two hex digits becomes that byte, anything else stays.
[[nodiscard]] std::string percent_decode(std::string_view input);

// Percent-decodes bytes strictly: none where a "%" is not followed by two hex digits, or where an
// escape decodes to one of the `refused` bytes.
[[nodiscard]] std::optional<std::string> percent_decode_strict(std::string_view input, std::string_view refused = {});

}  // namespace scribane::web
