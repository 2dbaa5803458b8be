#include "web/url_pattern_canonicalize.hpp"

#include <array>
#include <optional>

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

}  // namespace

bool is_special_scheme(std::string_view scheme) noexcept {
    static constexpr std::array<std::string_view, 6> kSpecial{"ftp", "file", "http", "https", "ws", "wss"};
    for (const std::string_view special : kSpecial) {
        if (scheme == special) return true;
    }
    return false;
}

// canonicalize a protocol
Result<std::string> canonicalize_protocol(std::string_view value) {
    if (value.empty()) return std::string();
    Result<Url> parsed = parse_url(std::string(value) + "://dummy.test");
    if (!parsed) return invalid("protocol", value);
    return parsed->scheme();
}

// canonicalize a username
Result<std::string> canonicalize_username(std::string_view value) {
    if (value.empty()) return std::string();
    return percent_encode(to_valid_utf8(value), EncodeSet::Userinfo);
}

// canonicalize a password
Result<std::string> canonicalize_password(std::string_view value) {
    if (value.empty()) return std::string();
    return percent_encode(to_valid_utf8(value), EncodeSet::Userinfo);
}

// canonicalize a hostname
Result<std::string> canonicalize_hostname(std::string_view value) { return canonicalize_hostname_for(value, ""); }

Result<std::string> canonicalize_hostname_for(std::string_view value, std::string_view protocol) {
    if (value.empty()) return std::string();
    // NOTE: without a protocol (a pattern's own hostname) the host is parsed as a special one,
    // so "café.com" becomes "xn--caf-dma.com" and "\" ends the host, as browsers do.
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
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != '[' && c != ']' && c != ':') return invalid("IPv6 hostname", value);
        result += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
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
