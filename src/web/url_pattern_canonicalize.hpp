#pragma once
// The URL Pattern component canonicalisers: each runs the URL parser's component rules on a
// dummy URL so that pattern text and matched input are encoded alike. A value the URL parser
// refuses is an error. The *_for variants take the protocol of the URL being matched.

#include <string>
#include <string_view>

#include "support/result.hpp"

namespace scribane::web {

[[nodiscard]] bool is_special_scheme(std::string_view scheme) noexcept;

[[nodiscard]] Result<std::string> canonicalize_protocol(std::string_view value);
[[nodiscard]] Result<std::string> canonicalize_username(std::string_view value);
[[nodiscard]] Result<std::string> canonicalize_password(std::string_view value);
[[nodiscard]] Result<std::string> canonicalize_hostname(std::string_view value);
[[nodiscard]] Result<std::string> canonicalize_hostname_for(std::string_view value, std::string_view protocol);
[[nodiscard]] Result<std::string> canonicalize_ipv6_hostname(std::string_view value);
[[nodiscard]] Result<std::string> canonicalize_port(std::string_view value);
[[nodiscard]] Result<std::string> canonicalize_port_for(std::string_view value, std::string_view protocol);
[[nodiscard]] Result<std::string> canonicalize_pathname(std::string_view value);
[[nodiscard]] Result<std::string> canonicalize_opaque_pathname(std::string_view value);
[[nodiscard]] Result<std::string> canonicalize_search(std::string_view value);
[[nodiscard]] Result<std::string> canonicalize_hash(std::string_view value);

}  // namespace scribane::web
