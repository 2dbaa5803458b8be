#include "web/url_pattern_canonicalize.hpp"

#include <array>
#include <optional>

#include "support/ascii.hpp"
#include "support/utf8.hpp"
#include "web/percent_encoding.hpp"
#include "web/url.hpp"

namespace scribane::web {

namespace {

Error invalid(std::string_view component, std::string_view value) {
    return make_error("invalid " + std::string(component) + " \"" + std::string(value) + "\"");
}

// A URL record to parse a component into; the standard's fresh record cannot carry a special
// scheme or a null-but-present query, so it is made by parsing.
std::optional<Url> dummy_url(std::string_view text) {
    Result<Url> url = parse_url(text);
    if (!url) return std::nullopt;
    return std::move(url).value();
}

bool is_ascii_lower_or_digit(char c) noexcept { return (c >= 'a' && c <= 'z') || ascii::is_digit(c); }

// Fast paths: text the URL parser would return unchanged (or only lower-cased) is returned
// without running it. Each accepts only what provably comes out of the parser as it went in.

// A scheme: an ASCII letter, then letters, digits, "+", "-" and "."; the parser lower-cases it.
std::optional<std::string> plain_scheme(std::string_view value) {
    if (value.empty() || !ascii::is_letter(value.front())) return std::nullopt;
    std::string result(value);
    for (char& c : result) {
        const bool other = ascii::is_digit(c) || c == '+' || c == '-' || c == '.';
        if (!ascii::is_letter(c) && !other) return std::nullopt;
        c = ascii::to_lower(c);
    }
    return result;
}

// A domain of lower-case ASCII letters, digits, "-" and ".": UTS #46 leaves it as it is unless
// a label starts with "xn--" (it is then decoded and checked), and it is not an IPv4 address
// unless its last label is a number, which starts with a digit ("12", "0x1f").
bool is_plain_domain(std::string_view value) noexcept {
    if (value.empty()) return false;
    for (const char c : value) {
        if (!is_ascii_lower_or_digit(c) && c != '-' && c != '.') return false;
    }
    if (value.find("xn--") != std::string_view::npos) return false;
    std::string_view rest = value;
    if (rest.back() == '.') rest.remove_suffix(1);
    if (rest.empty()) return false;
    const std::size_t dot = rest.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? rest : rest.substr(dot + 1);
    return !last.empty() && !ascii::is_digit(last.front());
}

// An absolute path of chars outside the path percent-encode set (and not "%", "\\" or a line
// break), with no "." or ".." segment: path parsing keeps it byte for byte.
bool is_plain_absolute_path(std::string_view value) noexcept {
    if (value.empty() || value.front() != '/') return false;
    static constexpr std::string_view punctuation = "-._~!$&'()*+,;=:@/";
    for (const char c : value) {
        if (!ascii::is_alphanumeric(c) && punctuation.find(c) == std::string_view::npos) return false;
    }
    std::size_t start = 1;
    while (start <= value.size()) {
        std::size_t end = value.find('/', start);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view segment = value.substr(start, end - start);
        if (segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) noexcept {
    static constexpr std::array<std::string_view, 6> special_schemes{"ftp", "file", "http", "https", "ws", "wss"};
    for (const std::string_view special : special_schemes) {
        if (scheme == special) return true;
    }
    return false;
}

// canonicalize a protocol
Result<std::string> canonicalize_protocol(std::string_view value) {
    if (value.empty()) return std::string();
    if (std::optional<std::string> scheme = plain_scheme(value)) return std::move(*scheme);
    Result<Url> parsed = parse_url(std::string(value) + "://dummy.test");
    if (!parsed) return invalid("protocol", value);
    return parsed->scheme();
}

// canonicalize a username
Result<std::string> canonicalize_username(std::string_view value) {
    if (value.empty()) return std::string();
    return percent_encode(utf8::to_valid_utf8(value), EncodeSet::Userinfo);
}

// canonicalize a password
Result<std::string> canonicalize_password(std::string_view value) {
    if (value.empty()) return std::string();
    return percent_encode(utf8::to_valid_utf8(value), EncodeSet::Userinfo);
}

// canonicalize a hostname
Result<std::string> canonicalize_hostname(std::string_view value) { return canonicalize_hostname_for(value, ""); }

Result<std::string> canonicalize_hostname_for(std::string_view value, std::string_view protocol) {
    if (value.empty()) return std::string();
    // NOTE: without a protocol (a pattern's own hostname) the host is parsed as a special one,
    // so "café.com" becomes "xn--caf-dma.com" and "\" ends the host, as browsers do.
    // A file URL's host parser turns "localhost" into "", so file hosts take the long road.
    if ((protocol.empty() || (is_special_scheme(protocol) && protocol != "file")) && is_plain_domain(value)) {
        return std::string(value);
    }
    const bool opaque = !protocol.empty() && !is_special_scheme(protocol);
    std::optional<Url> url = dummy_url(opaque ? std::string(protocol) + "://dummy.test"
                                              : (protocol == "file" ? "file://dummy.test/" : "https://dummy.test/"));
    if (!url) return invalid("hostname", value);
    if (!parse_url_with_state_override(value, *url, UrlParserState::Hostname)) return invalid("hostname", value);
    return url->serialized_host().value_or(std::string());
}

// canonicalize an IPv6 hostname
Result<std::string> canonicalize_ipv6_hostname(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    for (const char c : value) {
        if (!ascii::is_hex_digit(c) && c != '[' && c != ']' && c != ':') return invalid("IPv6 hostname", value);
        result += ascii::to_lower(c);
    }
    return result;
}

// canonicalize a port
Result<std::string> canonicalize_port(std::string_view value) { return canonicalize_port_for(value, ""); }

Result<std::string> canonicalize_port_for(std::string_view value, std::string_view protocol) {
    if (value.empty()) return std::string();
    // The scheme lets the parser drop the protocol's default port.
    std::optional<Url> url;
    if (!protocol.empty()) url = dummy_url(std::string(protocol) + "://dummy.test");
    if (!url) url = dummy_url("dummy://dummy.test");
    if (!url) return invalid("port", value);
    if (!parse_url_with_state_override(value, *url, UrlParserState::Port)) return invalid("port", value);
    return url->port();
}

// canonicalize a pathname
Result<std::string> canonicalize_pathname(std::string_view value) {
    if (value.empty()) return std::string();
    if (is_plain_absolute_path(value)) return std::string(value);
    // A relative value is parsed behind "/-" so that its dot segments cannot climb, then cut.
    const bool leading_slash = value.front() == '/';
    std::string modified = leading_slash ? std::string() : std::string("/-");
    modified += value;
    Url url;
    if (!parse_url_with_state_override(modified, url, UrlParserState::PathStart)) return invalid("pathname", value);
    std::string result = url.pathname();
    if (!leading_slash) result = result.size() >= 2 ? result.substr(2) : std::string();
    return result;
}

// canonicalize an opaque pathname
Result<std::string> canonicalize_opaque_pathname(std::string_view value) {
    if (value.empty()) return std::string();
    std::optional<Url> url = dummy_url("dummy:");
    if (!url || !url->has_opaque_path()) return invalid("pathname", value);
    if (!parse_url_with_state_override(value, *url, UrlParserState::OpaquePath)) return invalid("pathname", value);
    return url->pathname();
}

// canonicalize a search
Result<std::string> canonicalize_search(std::string_view value) {
    if (value.empty()) return std::string();
    std::optional<Url> url = dummy_url("dummy:?");
    if (!url || !url->query()) return invalid("search", value);
    if (!parse_url_with_state_override(value, *url, UrlParserState::Query)) return invalid("search", value);
    return url->query().value_or(std::string());
}

// canonicalize a hash
Result<std::string> canonicalize_hash(std::string_view value) {
    if (value.empty()) return std::string();
    std::optional<Url> url = dummy_url("dummy:#");
    if (!url || !url->fragment()) return invalid("hash", value);
    if (!parse_url_with_state_override(value, *url, UrlParserState::Fragment)) return invalid("hash", value);
    return url->fragment().value_or(std::string());
}

}  // namespace scribane::web
