#pragma once
// Hosts of the URL Standard (https://url.spec.whatwg.org/#hosts-(domains-and-ip-addresses)).
//
// A host is a domain (ASCII, lower-cased; a name with a non-ASCII or "xn--" label goes whole
// through UTS #46 ToASCII: nontransitional, Bidi and joiner rules on; STD3 rules, hyphen checks
// and DNS lengths off, so "(", "_", "-a-" and empty labels stay; an "xn--" label must decode),
// an IPv4 address (1 to 4 parts, each decimal, octal "0…" or hex "0x…", the last part filling
// the remaining bytes: "0x7f.1" is 127.0.0.1), an IPv6 address in brackets (with "::" and an
// embedded dotted IPv4 tail), an opaque host (non-special schemes: percent-encoded, kept as is)
// or the empty host. A domain whose last label is a number must be a valid IPv4 address.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace scribane::web {

enum class HostKind { Special, Opaque };

using Ipv6Address = std::array<std::uint16_t, 8>;

// The host parser; returns the host serialised ("[…]" around IPv6).
[[nodiscard]] Result<std::string> parse_host(std::string_view input, HostKind kind);

// Domain to ASCII with beStrict false. Safe to call from any thread.
[[nodiscard]] Result<std::string> domain_to_ascii(std::string_view domain);

[[nodiscard]] bool ends_in_a_number(std::string_view input) noexcept;
[[nodiscard]] Result<std::uint32_t> parse_ipv4(std::string_view input);
[[nodiscard]] Result<Ipv6Address> parse_ipv6(std::string_view input);
[[nodiscard]] std::string serialize_ipv4(std::uint32_t address);
[[nodiscard]] std::string serialize_ipv6(const Ipv6Address& address);

[[nodiscard]] bool is_forbidden_host_code_point(unsigned char c) noexcept;
[[nodiscard]] bool is_forbidden_domain_code_point(unsigned char c) noexcept;

}  // namespace scribane::web
