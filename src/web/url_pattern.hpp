#pragma once
// URL Pattern (https://urlpattern.spec.whatwg.org/).
//
// A pattern is built from either a constructor string ("https://*.example.com/*"), optionally
// resolved against a base URL ("/books/*" with "https://example.com"), or an init record of
// components (whose baseURL member plays the same part). Each of the eight components is tokenized, parsed as a
// pattern string (fixed text, :named groups, * wildcards, (regexp) groups, modifiers ? * +),
// canonicalised through the URL parser and compiled into one matcher. test() matches an input
// URL, given as text or as a parsed Url, component by component.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.hpp"
#include "web/url.hpp"

namespace scribane::web {

// The URLPatternInit dictionary: an absent member is std::nullopt.
struct UrlPatternInit {
    std::optional<std::string> protocol;
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::string> hostname;
    std::optional<std::string> port;
    std::optional<std::string> pathname;
    std::optional<std::string> search;
    std::optional<std::string> hash;
    std::optional<std::string> base_url;
};

struct UrlPatternOptions {
    bool ignore_case = false;
};

// The constructor-string parser: splits a pattern text into its components.
[[nodiscard]] Result<UrlPatternInit> parse_constructor_string(std::string_view input);

class UrlPattern {
public:
    // Compiles from an init record. Components still absent become "*".
    [[nodiscard]] static Result<UrlPattern> compile(const UrlPatternInit& init, UrlPatternOptions options = {});
    // Parses a constructor string and compiles it. Without a base URL the text must name its
    // protocol; with one, the components the text leaves out come from the base URL.
    [[nodiscard]] static Result<UrlPattern> compile(std::string_view pattern, UrlPatternOptions options = {});
    [[nodiscard]] static Result<UrlPattern> compile(std::string_view pattern, std::string_view base_url,
                                                    UrlPatternOptions options = {});

    // The URL Pattern standard's test(): true when every component matches.
    [[nodiscard]] bool test(const Url& url) const noexcept;
    [[nodiscard]] bool test(std::string_view input) const noexcept;
    // The input is parsed against base_url; an unparsable base or input matches nothing.
    [[nodiscard]] bool test(std::string_view input, std::string_view base_url) const noexcept;
    [[nodiscard]] bool test(const UrlPatternInit& input) const noexcept;

    // The normalised pattern string of each component.
    [[nodiscard]] const std::string& protocol() const noexcept;
    [[nodiscard]] const std::string& username() const noexcept;
    [[nodiscard]] const std::string& password() const noexcept;
    [[nodiscard]] const std::string& hostname() const noexcept;
    [[nodiscard]] const std::string& port() const noexcept;
    [[nodiscard]] const std::string& pathname() const noexcept;
    [[nodiscard]] const std::string& search() const noexcept;
    [[nodiscard]] const std::string& hash() const noexcept;

    UrlPattern(UrlPattern&&) noexcept;
    UrlPattern& operator=(UrlPattern&&) noexcept;
    ~UrlPattern();

    struct Compiled;  // the eight compiled components

private:
    explicit UrlPattern(std::unique_ptr<Compiled> compiled) noexcept;
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace scribane::web
