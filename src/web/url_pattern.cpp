/*
 * Compiles URL patterns from an init record or a constructor string and matches URLs against them.
 * process_init merges a base URL's components with the init's own, keeping them as pattern text in
 * Pattern mode or canonicalising them as URL values in Url mode. compile() runs it in Pattern
 * mode, fills absent components with "*", blanks a special scheme's default port and compiles the
 * eight components into a Compiled held through a unique_ptr. test() matches either a parsed Url's
 * serialisations or an init processed in Url mode, component by component; the accessors return
 * each compiled component's pattern text.
 */
#include "web/url_pattern.hpp"

#include <array>

#include "web/url_pattern_canonicalize.hpp"
#include "web/url_pattern_component.hpp"

namespace scribane::web {

// One compiled matcher per URL component. The header only declares this struct, so the members of
// UrlPattern that need its full type are defined in this file.
struct UrlPattern::Compiled {
    Component protocol;
    Component username;
    Component password;
    Component hostname;
    Component port;
    Component pathname;
    Component search;
    Component hash;
};

namespace {

// Whether an init is a pattern (kept as pattern text) or a URL to match (canonicalised).
enum class InitType { Pattern, Url };

// In Pattern mode, text taken from the base URL is escaped, so characters such as "*" or ":" in it
// match literally instead of acting as pattern syntax. In Url mode the text is kept as it is.
std::string process_base_url_string(std::string_view input, InitType type) {
    if (type != InitType::Pattern) return std::string(input);
    return escape_pattern_string(input);
}

// Only one trailing ":" is removed, so "https:" and "https" give the same result, while "a::"
// becomes "a:".
Result<std::string> process_protocol_for_init(std::string_view value, InitType type) {
    if (value.ends_with(':')) value.remove_suffix(1);
    if (type == InitType::Pattern) return std::string(value);
    return canonicalize_protocol(value);
}

Result<std::string> process_username_for_init(std::string_view value, InitType type) {
    if (type == InitType::Pattern) return std::string(value);
    return canonicalize_username(value);
}

Result<std::string> process_password_for_init(std::string_view value, InitType type) {
    if (type == InitType::Pattern) return std::string(value);
    return canonicalize_password(value);
}

// The protocol is passed on because hostname canonicalisation depends on the scheme. An empty
// protocol means no scheme is known.
Result<std::string> process_hostname_for_init(std::string_view value, std::string_view protocol, InitType type) {
    if (type == InitType::Pattern) return std::string(value);
    return canonicalize_hostname_for(value, protocol);
}

Result<std::string> process_port_for_init(std::string_view value, std::string_view protocol, InitType type) {
    if (type == InitType::Pattern) return std::string(value);
    return canonicalize_port_for(value, protocol);
}

// An empty or special protocol gets hierarchical path canonicalisation; any other, such as
// "mailto", gets the opaque-path form.
Result<std::string> process_pathname_for_init(std::string_view value, std::string_view protocol, InitType type) {
    if (type == InitType::Pattern) return std::string(value);
    if (protocol.empty() || is_special_scheme(protocol)) return canonicalize_pathname(value);
    return canonicalize_opaque_pathname(value);
}

Result<std::string> process_search_for_init(std::string_view value, InitType type) {
    if (value.starts_with('?')) value.remove_prefix(1);
    if (type == InitType::Pattern) return std::string(value);
    return canonicalize_search(value);
}

Result<std::string> process_hash_for_init(std::string_view value, InitType type) {
    if (value.starts_with('#')) value.remove_prefix(1);
    if (type == InitType::Pattern) return std::string(value);
    return canonicalize_hash(value);
}

// "/" counts as absolute in both modes. In Pattern mode an escaped slash "\/" or a group that
// opens with a slash "{/" also counts. "{/a}" is absolute; "a/b" is not.
bool is_absolute_pathname(std::string_view input, InitType type) noexcept {
    if (input.empty()) return false;
    if (input[0] == '/') return true;
    if (type == InitType::Url) return false;
    if (input.size() < 2) return false;
    return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

// Stores a processed value, or keeps the first error.
class Processor {
public:
    // Once an error has been stored, every later set() is ignored, so the first error survives. On
    // error the target keeps its previous value.
    void set(std::optional<std::string>& target, Result<std::string> value) {
        if (!ok_) return;
        if (!value) {
            ok_ = false;
            error_ = std::move(value).error();
            return;
        }
        target = std::move(value).value();
    }
    [[nodiscard]] bool ok() const noexcept { return ok_; }
    [[nodiscard]] Error take_error() { return std::move(error_); }

private:
    bool ok_ = true;
    Error error_;
};

// process a URLPatternInit
Result<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type) {
    // 1-2. A URL to match starts from empty components; a pattern from absent ones.
    UrlPatternInit result;
    // In Url mode every member starts as an empty string, so test() can dereference each one. In
    // Pattern mode members stay absent, so that compile() can later turn them into "*".
    if (type == InitType::Url) {
        for (auto* member : {&result.protocol, &result.username, &result.password, &result.hostname, &result.port,
                             &result.pathname, &result.search, &result.hash}) {
            *member = std::string();
        }
    }
    Processor p;
    // 3-4. Components the init leaves out come from the base URL, up to the first one it gives.
    std::optional<Url> base_url;
    if (init.base_url) {
        Result<Url> parsed = parse_url(*init.base_url);
        // A base URL that fails to parse ends processing at once instead of going through the
        // Processor.
        if (!parsed) return make_error("invalid base URL \"" + *init.base_url + "\"");
        base_url = std::move(parsed).value();
        const Url& base = *base_url;
        // Each base component is inherited only when the init gives neither it nor any component
        // before it in the order protocol, hostname, port, pathname, search, hash.
        if (!init.protocol) {
            p.set(result.protocol, process_protocol_for_init(process_base_url_string(base.scheme(), type), type));
        }
        // Username and password are inherited only in Url mode. In Pattern mode they stay absent
        // and become "*".
        if (type != InitType::Pattern && !init.protocol && !init.hostname && !init.port && !init.username) {
            p.set(result.username, process_username_for_init(process_base_url_string(base.username(), type), type));
        }
        if (type != InitType::Pattern && !init.protocol && !init.hostname && !init.port && !init.username &&
            !init.password) {
            p.set(result.password, process_password_for_init(process_base_url_string(base.password(), type), type));
        }
        if (!init.protocol && !init.hostname) {
            // A base URL without a host yields an empty hostname.
            const std::string base_host = base.serialized_host().value_or(std::string());
            // result.protocol here holds the base's scheme, because this branch runs only when the
            // init gives no protocol.
            p.set(result.hostname, process_hostname_for_init(process_base_url_string(base_host, type),
                                                             result.protocol.value_or(""), type));
        }
        if (!init.protocol && !init.hostname && !init.port) {
            // The base port is stored without canonicalising and without the Processor.
            // Url::port() already leaves out the scheme's default port.
            result.port = process_base_url_string(base.port(), type);
        }
        if (!init.protocol && !init.hostname && !init.port && !init.pathname) {
            p.set(result.pathname, process_pathname_for_init(process_base_url_string(base.pathname(), type),
                                                             result.protocol.value_or(""), type));
        }
        if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search) {
            p.set(result.search,
                  process_search_for_init(process_base_url_string(base.query().value_or(""), type), type));
        }
        if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search && !init.hash) {
            p.set(result.hash,
                  process_hash_for_init(process_base_url_string(base.fragment().value_or(""), type), type));
        }
    }
    // 5-12. The init's own components.
    if (init.protocol) p.set(result.protocol, process_protocol_for_init(*init.protocol, type));
    if (init.username) p.set(result.username, process_username_for_init(*init.username, type));
    if (init.password) p.set(result.password, process_password_for_init(*init.password, type));
    if (init.hostname) {
        p.set(result.hostname, process_hostname_for_init(*init.hostname, result.protocol.value_or(""), type));
    }
    if (init.port) p.set(result.port, process_port_for_init(*init.port, result.protocol.value_or(""), type));
    if (init.pathname) {
        std::string pathname = *init.pathname;
        // A relative pathname is resolved against the base URL's directory.
        if (base_url && !base_url->has_opaque_path() && !is_absolute_pathname(pathname, type)) {
            const std::string base_path = process_base_url_string(base_url->pathname(), type);
            const std::size_t slash = base_path.rfind('/');
            if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
        }
        p.set(result.pathname, process_pathname_for_init(pathname, result.protocol.value_or(""), type));
    }
    if (init.search) p.set(result.search, process_search_for_init(*init.search, type));
    if (init.hash) p.set(result.hash, process_hash_for_init(*init.hash, type));
    // Every step has run; only the first error is reported.
    if (!p.ok()) return p.take_error();
    return result;
}

}  // namespace

// create a URL pattern (from an init)
Result<UrlPattern> UrlPattern::compile(const UrlPatternInit& init, UrlPatternOptions options) {
    // 1. Process the init as a pattern.
    SCRIBANE_TRY_ASSIGN(processed, process_init(init, InitType::Pattern));
    // 2. Absent components match anything.
    for (auto* member : {&processed.protocol, &processed.username, &processed.password, &processed.hostname,
                         &processed.port, &processed.pathname, &processed.search, &processed.hash}) {
        // A component that is still absent becomes the full wildcard.
        if (!*member) *member = std::string("*");
    }
    // 3. A special scheme's default port is written as no port, as the URL parser does.
    if (is_special_scheme(*processed.protocol)) {
        // This is a plain text comparison: "https" with port "443" becomes "", while "0443" is
        // kept. The dereference is valid because step 2 filled every member.
        if (const auto port = default_port(*processed.protocol); port && *processed.port == std::to_string(*port)) {
            processed.port = std::string();
        }
    }
    auto compiled = std::make_unique<Compiled>();
    // 4. Compile the components.
    SCRIBANE_TRY(compile_component_into(compiled->protocol, *processed.protocol, canonicalize_protocol,
                                        default_options));
    SCRIBANE_TRY(compile_component_into(compiled->username, *processed.username, canonicalize_username,
                                        default_options));
    SCRIBANE_TRY(compile_component_into(compiled->password, *processed.password, canonicalize_password,
                                        default_options));
    const std::string& hostname = *processed.hostname;
    // A hostname counts as an IPv6 literal if it starts with "[", or in escaped form "\[", or with
    // a group "{[". For example, "[::1]" goes to the IPv6 canonicaliser, which accepts only hex
    // digits, colons and brackets.
    const bool ipv6 = hostname.size() >= 2 &&
                      (hostname[0] == '[' || ((hostname[0] == '{' || hostname[0] == '\\') && hostname[1] == '['));
    SCRIBANE_TRY(compile_component_into(compiled->hostname, hostname,
                                        ipv6 ? canonicalize_ipv6_hostname : canonicalize_hostname, hostname_options));
    SCRIBANE_TRY(compile_component_into(compiled->port, *processed.port, canonicalize_port, default_options));
    // Case-insensitive matching is applied only to the pathname, search and hash. The earlier
    // components are compiled with default_options.
    const IgnoreCase ignore_case = options.ignore_case ? IgnoreCase::Yes : IgnoreCase::No;
    PatternOptions compile_options = default_options;
    compile_options.ignore_case = ignore_case;
    // Hierarchical paths for special schemes; an opaque path otherwise.
    if (protocol_component_matches_special_scheme(compiled->protocol)) {
        PatternOptions path_options = pathname_options;
        path_options.ignore_case = ignore_case;
        SCRIBANE_TRY(compile_component_into(compiled->pathname, *processed.pathname, canonicalize_pathname,
                                            path_options));
    } else {
        SCRIBANE_TRY(compile_component_into(compiled->pathname, *processed.pathname, canonicalize_opaque_pathname,
                                            compile_options));
    }
    SCRIBANE_TRY(compile_component_into(compiled->search, *processed.search, canonicalize_search, compile_options));
    SCRIBANE_TRY(compile_component_into(compiled->hash, *processed.hash, canonicalize_hash, compile_options));
    return UrlPattern(std::move(compiled));
}

// create a URL pattern (from a constructor string)
Result<UrlPattern> UrlPattern::compile(std::string_view pattern, UrlPatternOptions options) {
    // Without a base URL, a missing protocol cannot be filled in, so it is rejected here instead
    // of becoming "*".
    SCRIBANE_TRY_ASSIGN(init, parse_constructor_string(pattern));
    // With no base URL to resolve against, the text must name its protocol.
    if (!init.protocol) return make_error("pattern \"" + std::string(pattern) + "\" has no protocol");
    return compile(init, options);
}

Result<UrlPattern> UrlPattern::compile(std::string_view pattern, std::string_view base_url,
                                       UrlPatternOptions options) {
    SCRIBANE_TRY_ASSIGN(init, parse_constructor_string(pattern));
    // A base URL that does not parse is reported by process_init, not here.
    init.base_url = std::string(base_url);
    return compile(init, options);
}

// An absent host, query or fragment is matched as empty text. url.port() is already empty for a
// default port, which matches the blank port produced by step 3 of compile().
bool UrlPattern::test(const Url& url) const noexcept {
    const Compiled& c = *compiled_;
    return c.protocol.matches(url.scheme()) && c.username.matches(url.username()) &&
           c.password.matches(url.password()) &&
           c.hostname.matches(url.serialized_host() ? std::string_view(*url.serialized_host()) : std::string_view()) &&
           c.port.matches(url.port()) && c.pathname.matches(url.pathname()) &&
           c.search.matches(url.query() ? std::string_view(*url.query()) : std::string_view()) &&
           c.hash.matches(url.fragment() ? std::string_view(*url.fragment()) : std::string_view());
}

// A parse failure returns false; no error is passed on from this noexcept method.
bool UrlPattern::test(std::string_view input) const noexcept {
    Result<Url> url = parse_url(input);
    if (!url) return false;
    return test(*url);
}

// The base is parsed first. If either the base or the input fails to parse, the result is false.
bool UrlPattern::test(std::string_view input, std::string_view base_url) const noexcept {
    Result<Url> base = parse_url(base_url);
    if (!base) return false;
    Result<Url> url = parse_url(input, &*base);
    if (!url) return false;
    return test(*url);
}

// Url mode sets all eight members, so each dereference below is valid. A failure in
// canonicalisation makes the result false.
bool UrlPattern::test(const UrlPatternInit& input) const noexcept {
    Result<UrlPatternInit> processed = process_init(input, InitType::Url);
    if (!processed) return false;
    const Compiled& c = *compiled_;
    const UrlPatternInit& in = *processed;
    return c.protocol.matches(*in.protocol) && c.username.matches(*in.username) &&
           c.password.matches(*in.password) && c.hostname.matches(*in.hostname) && c.port.matches(*in.port) &&
           c.pathname.matches(*in.pathname) && c.search.matches(*in.search) && c.hash.matches(*in.hash);
}

// Each accessor returns text owned by the compiled component, so a returned reference stays valid
// only while this pattern keeps its Compiled.
const std::string& UrlPattern::protocol() const noexcept { return compiled_->protocol.pattern_string; }
const std::string& UrlPattern::username() const noexcept { return compiled_->username.pattern_string; }
const std::string& UrlPattern::password() const noexcept { return compiled_->password.pattern_string; }
const std::string& UrlPattern::hostname() const noexcept { return compiled_->hostname.pattern_string; }
const std::string& UrlPattern::port() const noexcept { return compiled_->port.pattern_string; }
const std::string& UrlPattern::pathname() const noexcept { return compiled_->pathname.pattern_string; }
const std::string& UrlPattern::search() const noexcept { return compiled_->search.pattern_string; }
const std::string& UrlPattern::hash() const noexcept { return compiled_->hash.pattern_string; }

// The special members are defined here, where Compiled is a complete type, because unique_ptr must
// know the full type to delete it.
UrlPattern::UrlPattern(std::unique_ptr<Compiled> compiled) noexcept : compiled_(std::move(compiled)) {}
UrlPattern::UrlPattern(UrlPattern&&) noexcept = default;
UrlPattern& UrlPattern::operator=(UrlPattern&&) noexcept = default;
UrlPattern::~UrlPattern() = default;

}  // namespace scribane::web
