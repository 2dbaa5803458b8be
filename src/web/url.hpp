#pragma once
// WHATWG URL parser (https://url.spec.whatwg.org/), with or without a base URL.
//
// Accepts anything the URL Standard's basic URL parser accepts: special schemes (http, https,
// ws, wss, ftp, file) and non-special ones, userinfo, domain hosts (percent-decoded, lower-cased,
// IDNA/UTS #46 for non-ASCII), IPv4 in every numeric form, IPv6 with compression, opaque hosts,
// ports (the scheme's default port elided), dot segments, opaque paths (spaces kept; a space
// right before "?" or "#" is written "%20", so "sc:a ?x" is "sc:a%20?x"), query and fragment.
// A failure is returned as an error text, never thrown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"

namespace scribane::web {

class Url {
public:
    // The serialisations of the URL Standard's API (href and the eight components, plus host and
    // origin). protocol() ends with ":", search() and hash() start with "?" / "#" unless empty.
    [[nodiscard]] std::string href() const;
    [[nodiscard]] std::string origin() const;
    [[nodiscard]] std::string protocol() const;
    [[nodiscard]] const std::string& username() const noexcept { return username_; }
    [[nodiscard]] const std::string& password() const noexcept { return password_; }
    [[nodiscard]] std::string host() const;
    [[nodiscard]] std::string hostname() const;
    [[nodiscard]] std::string port() const;
    [[nodiscard]] std::string pathname() const;
    [[nodiscard]] std::string search() const;
    [[nodiscard]] std::string hash() const;

    // The URL record itself, for code that needs the raw parts.
    [[nodiscard]] const std::string& scheme() const noexcept { return scheme_; }
    [[nodiscard]] const std::optional<std::string>& serialized_host() const noexcept { return host_; }
    [[nodiscard]] std::optional<std::uint16_t> port_number() const noexcept { return port_; }
    [[nodiscard]] bool has_opaque_path() const noexcept { return opaque_path_; }
    [[nodiscard]] const std::vector<std::string>& path_segments() const noexcept { return path_; }
    [[nodiscard]] const std::optional<std::string>& query() const noexcept { return query_; }
    [[nodiscard]] const std::optional<std::string>& fragment() const noexcept { return fragment_; }
    [[nodiscard]] bool is_special() const noexcept;

    // A record with only its scheme set: the dummy URL that one component is canonicalised
    // against (see parse_url_with_state_override).
    [[nodiscard]] static Url with_scheme(std::string scheme);

private:
    friend class UrlParser;
    std::string scheme_;
    std::string username_;
    std::string password_;
    std::optional<std::string> host_;      // serialised host (IPv6 in brackets)
    std::optional<std::uint16_t> port_;
    bool opaque_path_ = false;
    std::vector<std::string> path_;        // an opaque path is the single element
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

[[nodiscard]] Result<Url> parse_url(std::string_view input, const Url* base = nullptr);

// The states of the basic URL parser, for parsing into an existing record with a state override
// (the URL API's setters; URL Pattern's component canonicalisation).
enum class UrlParserState {
    SchemeStart, Scheme, NoScheme, SpecialRelativeOrAuthority, PathOrAuthority, Relative, RelativeSlash,
    SpecialAuthoritySlashes, SpecialAuthorityIgnoreSlashes, Authority, Host, Hostname, Port, File, FileSlash,
    FileHost, PathStart, Path, OpaquePath, Query, Fragment,
};

// The basic URL parser given url and a state override. The input is not trimmed (only tab and
// newline are removed). On failure url may be partly changed, as the standard allows.
[[nodiscard]] Status parse_url_with_state_override(std::string_view input, Url& url, UrlParserState state_override);

// Default port of a special scheme ("http" -> 80), none otherwise.
[[nodiscard]] std::optional<std::uint16_t> default_port(std::string_view scheme) noexcept;

}  // namespace scribane::web
