/*
 * Parses URLs with a byte-driven state machine and serializes them back through Url's getters.
 * parse_url cleans the input with prepare_input, then runs a UrlParser over a fresh Url against an
 * optional base. parse_url_with_state_override refuses some states and then runs the parser on an
 * existing Url, starting in the given state, so that a setter rewrites only part of it.
 * UrlParser::run moves a signed pointer over the input, and each state either consumes the byte or
 * steps back so that the next state sees the same byte again. buffer_ gathers the component being
 * read, and the states write straight into the Url's private fields, which href, origin and the
 * component getters read back.
 */
#include "web/url.hpp"

#include <cstddef>
#include <utility>

#include "support/ascii.hpp"
#include "support/utf8.hpp"
#include "web/host.hpp"
#include "web/percent_encoding.hpp"

namespace scribane::web {

namespace {

// at() returns 0 to 255 for any byte inside the input, so -1 can never be confused with a byte.
constexpr int eof = -1;

char ascii_lower(int c) noexcept { return static_cast<char>(ascii::to_lower(c)); }

// Besides the default ports, being special makes "\\" act as "/", requires a non-empty host and
// parses hosts as HostKind::Special.
bool is_special_scheme(std::string_view scheme) noexcept {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
           scheme == "file";
}


// The "%2e" checks ignore case, so "%2E" counts as a dot segment too.
bool is_single_dot_segment(std::string_view s) noexcept { return s == "." || ascii::equals_lower(s, "%2e"); }

bool is_double_dot_segment(std::string_view s) noexcept {
    return s == ".." || ascii::equals_lower(s, ".%2e") || ascii::equals_lower(s, "%2e.") ||
           ascii::equals_lower(s, "%2e%2e");
}

// Two code points: an ASCII alpha and ':' or '|' (normalized: ':' only).
bool is_windows_drive_letter(std::string_view s) noexcept {
    // "C|" counts as a drive letter; the Path state rewrites the "|" to ":" when it stores the
    // first segment of a file URL.
    return s.size() == 2 && ascii::is_letter(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) noexcept {
    return s.size() == 2 && ascii::is_letter(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

// A drive letter followed by nothing or by one of / \ ? #.
bool starts_with_windows_drive_letter(std::string_view s) noexcept {
    // "C:", "C:/x" and "C:#f" start with a drive letter; "C:x" and "CC:" do not.
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
    if (s.size() == 2) return true;
    const char c = s[2];
    return c == '/' || c == '\\' || c == '?' || c == '#';
}

// The cast makes bytes at or above 0x80 count as above 0x20, so trimming never strips non-ASCII
// bytes.
bool is_c0_control_or_space(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20; }
bool is_tab_or_newline(char c) noexcept { return c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// One parser handles one run() over input_ and writes into url_. It holds references only, so the
// input string, the base and the Url must outlive it. A set override_ means setter mode, in which
// most states return as soon as their component is done.
class UrlParser {
public:
    // special_ starts from the Url's existing scheme, which in setter mode is what the Scheme
    // state compares the new scheme against.
    UrlParser(std::string_view input, const Url* base, Url& url, std::optional<UrlParserState> state_override)
        : input_(input), base_(base), url_(url), override_(state_override), special_(is_special_scheme(url.scheme_)) {}

    Status run();

private:
    // Positions before the start or at or past the end read as eof, so lookahead such as
    // at(pointer_ + 1) needs no bounds check.
    [[nodiscard]] int at(std::ptrdiff_t p) const noexcept {
        return p >= 0 && static_cast<std::size_t>(p) < input_.size()
                   ? static_cast<unsigned char>(input_[static_cast<std::size_t>(p)])
                   : eof;
    }
    // The input after the current code point.
    [[nodiscard]] std::string_view remaining() const noexcept {
        const auto next = static_cast<std::size_t>(pointer_ + 1);
        return next <= input_.size() ? input_.substr(next) : std::string_view{};
    }
    // Callers use it only while pointer_ is between 0 and the input size; at the size it yields an
    // empty view.
    [[nodiscard]] std::string_view from_pointer() const noexcept {
        return input_.substr(static_cast<std::size_t>(pointer_));
    }
    [[nodiscard]] bool special() const noexcept { return special_; }
    // Every scheme change goes through here so that special_ and the backslash and host rules that
    // depend on it follow the new scheme.
    void set_scheme(std::string scheme) {
        url_.scheme_ = std::move(scheme);
        special_ = is_special_scheme(url_.scheme_);
    }
    // Takes the current code point and the run after it for which keep(c) holds, leaving pointer_
    // on the run's last code point: a state that only gathers code points skips the per-code-point
    // loop this way.
    template <typename Keep>
    [[nodiscard]] std::string_view gather_while(Keep keep) {
        // The current byte is always taken, because the caller has already decided it belongs. For
        // "abc/d" with pointer_ at 0 and keep stopping at "/", end is 3 and pointer_ becomes 2, so
        // the loop's increment lands on "/". The view returned is "abc".
        const std::size_t start = static_cast<std::size_t>(pointer_);
        std::size_t end = start + 1;
        while (end < input_.size() && keep(static_cast<unsigned char>(input_[end]))) ++end;
        pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
        return input_.substr(start, end - start);
    }
    [[nodiscard]] bool includes_credentials() const noexcept {
        return !url_.username_.empty() || !url_.password_.empty();
    }
    void shorten_path();
    // "?" starts an empty query and "#" an empty fragment; false for any other code point.
    bool start_query_or_fragment(int c, UrlParserState& state) {
        if (c == '?') {
            url_.query_ = std::string();
            state = UrlParserState::Query;
            return true;
        }
        if (c == '#') {
            url_.fragment_ = std::string();
            state = UrlParserState::Fragment;
            return true;
        }
        return false;
    }

    // This is a view into the prepared string owned by parse_url or parse_url_with_state_override.
    std::string_view input_;
    const Url* base_;
    Url& url_;
    std::optional<UrlParserState> override_;
    // pointer_ is signed because states step back with --pointer_ at position 0, or reset it to
    // -1, and the loop's increment then brings it to 0.
    std::ptrdiff_t pointer_ = 0;
    std::string buffer_;
    bool special_ = false;
};

void UrlParser::shorten_path() {
    // A lone normalized drive letter of a file URL stays.
    auto& path = url_.path_;
    if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
    if (!path.empty()) path.pop_back();
}

Status UrlParser::run() {
    using S = UrlParserState;
    S state = override_.value_or(S::SchemeStart);
    // at_sign_seen lets a later "@" mark the earlier one as data, inside_brackets keeps the ":" of
    // an IPv6 literal from starting a port, and password_token_seen marks that the first ":" of
    // the userinfo has already split username from password.
    bool at_sign_seen = false;
    bool inside_brackets = false;
    bool password_token_seen = false;
    const auto failure = [](const char* why) -> Status { return make_error(why); };

    // Each pass handles the byte at pointer_, and the loop ends only after the pass at the input's
    // end, so every state that is still active sees eof once.
    for (;; ++pointer_) {
        const int c = at(pointer_);
        switch (state) {
            case S::SchemeStart:
                if (ascii::is_letter(c)) {
                    buffer_ += ascii_lower(c);
                    state = S::Scheme;
                } else if (!override_) {
                    state = S::NoScheme;
                    // Stepping back makes NoScheme handle the same byte again.
                    --pointer_;
                } else {
                    return failure("invalid scheme");
                }
                break;

            case S::Scheme:
                if (ascii::is_alphanumeric(c) || c == '+' || c == '-' || c == '.') {
                    buffer_ += ascii_lower(c);
                } else if (c == ':') {
                    if (override_) {
                        // A setter may not move a URL between special and non-special schemes.
                        if (special() != is_special_scheme(buffer_)) return ok_status();
                        if ((includes_credentials() || url_.port_) && buffer_ == "file") return ok_status();
                        if (url_.scheme_ == "file" && url_.host_ && url_.host_->empty()) return ok_status();
                    }
                    set_scheme(std::move(buffer_));
                    buffer_.clear();
                    if (override_) {
                        if (url_.port_ && url_.port_ == default_port(url_.scheme_)) url_.port_.reset();
                        return ok_status();
                    }
                    if (url_.scheme_ == "file") {
                        state = S::File;
                    } else if (special() && base_ != nullptr && base_->scheme_ == url_.scheme_) {
                        state = S::SpecialRelativeOrAuthority;
                    } else if (special()) {
                        state = S::SpecialAuthoritySlashes;
                    } else if (at(pointer_ + 1) == '/') {
                        state = S::PathOrAuthority;
                        ++pointer_;
                    } else {
                        url_.opaque_path_ = true;
                        url_.path_.assign(1, std::string());
                        state = S::OpaquePath;
                    }
                } else if (!override_) {
                    // Not a scheme after all: start over without one.
                    buffer_.clear();
                    state = S::NoScheme;
                    // Setting -1 makes the loop's increment restart at 0. For example, "ab/c" with
                    // a base reads "ab", meets "/" instead of ":", and is parsed again as a
                    // relative reference.
                    pointer_ = -1;
                } else {
                    return failure("invalid scheme");
                }
                break;

            case S::NoScheme:
                if (base_ == nullptr || (base_->opaque_path_ && c != '#')) {
                    return failure("relative URL without a base");
                } else if (base_->opaque_path_ && c == '#') {
                    set_scheme(base_->scheme_);
                    url_.path_ = base_->path_;
                    url_.opaque_path_ = true;
                    url_.query_ = base_->query_;
                    url_.fragment_ = std::string();
                    state = S::Fragment;
                } else if (base_->scheme_ != "file") {
                    state = S::Relative;
                    --pointer_;
                } else {
                    state = S::File;
                    --pointer_;
                }
                break;

            case S::SpecialRelativeOrAuthority:
                if (c == '/' && at(pointer_ + 1) == '/') {
                    state = S::SpecialAuthorityIgnoreSlashes;
                    ++pointer_;
                } else {
                    state = S::Relative;
                    --pointer_;
                }
                break;

            case S::PathOrAuthority:
                if (c == '/') {
                    state = S::Authority;
                } else {
                    state = S::Path;
                    --pointer_;
                }
                break;

            case S::Relative:
                set_scheme(base_->scheme_);
                if (c == '/' || (special() && c == '\\')) {
                    state = S::RelativeSlash;
                } else {
                    url_.username_ = base_->username_;
                    url_.password_ = base_->password_;
                    url_.host_ = base_->host_;
                    url_.port_ = base_->port_;
                    url_.path_ = base_->path_;
                    url_.query_ = base_->query_;
                    if (!start_query_or_fragment(c, state) && c != eof) {
                        url_.query_.reset();
                        shorten_path();
                        state = S::Path;
                        --pointer_;
                    }
                }
                break;

            case S::RelativeSlash:
                if (special() && (c == '/' || c == '\\')) {
                    state = S::SpecialAuthorityIgnoreSlashes;
                } else if (c == '/') {
                    state = S::Authority;
                } else {
                    // For "/x" the authority comes from the base, but the base path does not, so
                    // the path is only what the input gives.
                    url_.username_ = base_->username_;
                    url_.password_ = base_->password_;
                    url_.host_ = base_->host_;
                    url_.port_ = base_->port_;
                    state = S::Path;
                    --pointer_;
                }
                break;

            case S::SpecialAuthoritySlashes:
                state = S::SpecialAuthorityIgnoreSlashes;
                if (c == '/' && at(pointer_ + 1) == '/') {
                    ++pointer_;
                } else {
                    --pointer_;
                }
                break;

            case S::SpecialAuthorityIgnoreSlashes:
                if (c != '/' && c != '\\') {
                    state = S::Authority;
                    --pointer_;
                }
                break;

            case S::Authority:
                if (c == '@') {
                    // Everything up to the last '@' is userinfo; an earlier '@' is data.
                    if (at_sign_seen) buffer_.insert(0, "%40");
                    at_sign_seen = true;
                    for (char code_point : buffer_) {
                        // Only the first ":" splits the userinfo; later ones are encoded. The flag
                        // persists across "@", so data after a later "@" goes on to the password.
                        if (code_point == ':' && !password_token_seen) {
                            password_token_seen = true;
                            continue;
                        }
                        append_percent_encoded(password_token_seen ? url_.password_ : url_.username_,
                                               static_cast<unsigned char>(code_point), EncodeSet::Userinfo);
                    }
                    buffer_.clear();
                } else if (c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
                    if (at_sign_seen && buffer_.empty()) return failure("credentials without a host");
                    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
                    buffer_.clear();
                    state = S::Host;
                } else {
                    buffer_ += gather_while([this](int ch) {
                        return ch != '@' && ch != '/' && ch != '?' && ch != '#' && !(special() && ch == '\\');
                    });
                }
                break;

            case S::Host:
            case S::Hostname:
                // In setter mode a file URL's host is handled by FileHost, which sees the current
                // byte again.
                if (override_ && url_.scheme_ == "file") {
                    --pointer_;
                    state = S::FileHost;
                } else if (c == ':' && !inside_brackets) {
                    if (buffer_.empty()) return failure("missing host");
                    // The hostname setter may not change the port, so a ":" outside brackets fails
                    // there.
                    if (override_ == S::Hostname) return failure("port given to a hostname");
                    SCRIBANE_TRY_ASSIGN(host, parse_host(buffer_, special() ? HostKind::Special : HostKind::Opaque));
                    url_.host_ = std::move(host);
                    buffer_.clear();
                    state = S::Port;
                } else if (c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
                    // Stepping back lets PathStart see the delimiter.
                    --pointer_;
                    if (special() && buffer_.empty()) return failure("missing host");
                    if (override_ && buffer_.empty() && (includes_credentials() || url_.port_)) {
                        return failure("host needed for credentials or port");
                    }
                    SCRIBANE_TRY_ASSIGN(host, parse_host(buffer_, special() ? HostKind::Special : HostKind::Opaque));
                    url_.host_ = std::move(host);
                    buffer_.clear();
                    state = S::PathStart;
                    // A host setter stops once the host is stored.
                    if (override_) return ok_status();
                } else {
                    if (c == '[') inside_brackets = true;
                    if (c == ']') inside_brackets = false;
                    buffer_ += static_cast<char>(c);
                    // Brackets are appended one at a time so that inside_brackets tracks them.
                    // Other bytes are gathered in runs that stop at brackets and ":", and
                    // substr(1) drops the byte already appended above.
                    if (c != '[' && c != ']') {
                        buffer_ += gather_while([this](int ch) {
                            return ch != ':' && ch != '/' && ch != '?' && ch != '#' && ch != '[' && ch != ']' &&
                                   !(special() && ch == '\\');
                        }).substr(1);
                    }
                }
                break;

            case S::Port:
                if (ascii::is_digit(c)) {
                    buffer_ += static_cast<char>(c);
                } else if (c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\') || override_) {
                    if (!buffer_.empty()) {
                        std::uint32_t port = 0;
                        for (char d : buffer_) {
                            // The port is checked after each digit, so it never exceeds 655359 and
                            // cannot wrap in 32 bits. Leading zeros pass, so "0080" gives 80,
                            // which is then dropped as http's default.
                            port = port * 10 + static_cast<std::uint32_t>(d - '0');
                            if (port > 65535) return failure("port out of range");
                        }
                        const auto value = static_cast<std::uint16_t>(port);
                        if (default_port(url_.scheme_) == value) {
                            url_.port_.reset();
                        } else {
                            url_.port_ = value;
                        }
                        buffer_.clear();
                        if (override_) return ok_status();
                    }
                    if (override_) return failure("invalid port");
                    state = S::PathStart;
                    --pointer_;
                } else {
                    return failure("invalid port");
                }
                break;

            case S::File:
                set_scheme("file");
                url_.host_ = std::string();
                if (c == '/' || c == '\\') {
                    state = S::FileSlash;
                } else if (base_ != nullptr && base_->scheme_ == "file") {
                    url_.host_ = base_->host_;
                    url_.path_ = base_->path_;
                    url_.query_ = base_->query_;
                    if (!start_query_or_fragment(c, state) && c != eof) {
                        url_.query_.reset();
                        if (!starts_with_windows_drive_letter(from_pointer())) {
                            shorten_path();
                        } else {
                            url_.path_.clear();
                        }
                        state = S::Path;
                        --pointer_;
                    }
                } else {
                    state = S::Path;
                    --pointer_;
                }
                break;

            case S::FileSlash:
                if (c == '/' || c == '\\') {
                    state = S::FileHost;
                } else {
                    if (base_ != nullptr && base_->scheme_ == "file") {
                        url_.host_ = base_->host_;
                        if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path_.empty() &&
                            is_normalized_windows_drive_letter(base_->path_[0])) {
                            url_.path_.push_back(base_->path_[0]);
                        }
                    }
                    state = S::Path;
                    --pointer_;
                }
                break;

            case S::FileHost:
                if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
                    --pointer_;
                    if (!override_ && is_windows_drive_letter(buffer_)) {
                        // The drive letter is the first path segment, not a host; buffer carries it.
                        state = S::Path;
                    } else if (buffer_.empty()) {
                        url_.host_ = std::string();
                        if (override_) return ok_status();
                        state = S::PathStart;
                    } else {
                        SCRIBANE_TRY_ASSIGN(host, parse_host(buffer_, HostKind::Special));
                        if (host == "localhost") host.clear();
                        url_.host_ = std::move(host);
                        if (override_) return ok_status();
                        buffer_.clear();
                        state = S::PathStart;
                    }
                } else {
                    buffer_ += static_cast<char>(c);
                }
                break;

            case S::PathStart:
                // A special URL consumes one leading "/" or "\\"; any other byte is parsed again
                // as the path's first byte.
                if (special()) {
                    state = S::Path;
                    if (c != '/' && c != '\\') --pointer_;
                } else if (!override_ && c == '?') {
                    url_.query_ = std::string();
                    state = S::Query;
                } else if (!override_ && c == '#') {
                    url_.fragment_ = std::string();
                    state = S::Fragment;
                } else if (c != eof) {
                    state = S::Path;
                    if (c != '/') --pointer_;
                } else if (override_ && !url_.host_) {
                    // When a URL with no host is given an empty path through the setter, it gets a
                    // single empty segment.
                    url_.path_.emplace_back();
                }
                break;

            case S::Path: {
                const bool slash = c == '/' || (special() && c == '\\');
                if (c == eof || slash || (!override_ && (c == '?' || c == '#'))) {
                    // ".." drops the last segment. At the end of input it adds an empty one, so
                    // "/a/b/.." gives "/a/" while "/a/b/../c" gives "/a/c".
                    if (is_double_dot_segment(buffer_)) {
                        shorten_path();
                        if (!slash) url_.path_.emplace_back();
                    } else if (is_single_dot_segment(buffer_)) {
                        if (!slash) url_.path_.emplace_back();
                    } else {
                        if (url_.scheme_ == "file" && url_.path_.empty() && is_windows_drive_letter(buffer_)) {
                            buffer_[1] = ':';
                        }
                        url_.path_.push_back(std::move(buffer_));
                    }
                    buffer_.clear();
                    start_query_or_fragment(c, state);
                } else {
                    const std::string_view run = gather_while([this](int ch) {
                        // In setter mode "?" and "#" belong to the path, so the run goes on past
                        // them and they are encoded with it.
                        return ch != '/' && !(special() && ch == '\\') && (override_ || (ch != '?' && ch != '#'));
                    });
                    append_percent_encoded(buffer_, run, EncodeSet::Path);
                }
                break;
            }

            case S::OpaquePath:
                if (!start_query_or_fragment(c, state) && c != eof) {
                    std::string_view run = gather_while([](int ch) { return ch != '?' && ch != '#'; });
                    // A space right before "?" or "#" is encoded, so that the path cannot end in a
                    // space once the query or fragment is removed.
                    const int next = at(pointer_ + 1);
                    // For "data:x ?q", the run "x " is stored as "x" followed by "%20".
                    const bool space_before_delimiter = run.back() == ' ' && (next == '?' || next == '#');
                    if (space_before_delimiter) run.remove_suffix(1);
                    // path_[0] exists because this state is entered only after the path is set to
                    // one segment, or after the override check that it holds exactly one.
                    append_percent_encoded(url_.path_[0], run, EncodeSet::C0Control);
                    if (space_before_delimiter) url_.path_[0] += "%20";
                }
                break;

            case S::Query:
                // Query bytes are gathered raw and encoded once the query ends, with the set
                // chosen by whether the scheme is special. In setter mode "#" is query data.
                if ((!override_ && c == '#') || c == eof) {
                    const EncodeSet set = special() ? EncodeSet::SpecialQuery : EncodeSet::Query;
                    // In setter mode query_ may be absent, so it is created here.
                    std::string& query = url_.query_ ? *url_.query_ : url_.query_.emplace();
                    append_percent_encoded(query, buffer_, set);
                    buffer_.clear();
                    if (c == '#') {
                        url_.fragment_ = std::string();
                        state = S::Fragment;
                    }
                } else {
                    buffer_ += gather_while([this](int ch) { return override_ || ch != '#'; });
                }
                break;

            case S::Fragment:
                if (c != eof) {
                    std::string& fragment = url_.fragment_ ? *url_.fragment_ : url_.fragment_.emplace();
                    // A fragment takes the rest of the input in a single run.
                    append_percent_encoded(fragment, gather_while([](int) { return true; }), EncodeSet::Fragment);
                }
                break;
        }
        // The pass that handled eof, at pointer_ equal to the size, ends the loop.
        if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) break;
    }
    return ok_status();
}

namespace {

// Removes tab and newline everywhere; trims C0 control and space at both ends when asked.
std::string prepare_input(std::string_view input, bool trim) {
    // Only parse_url trims; setters keep leading and trailing bytes.
    if (trim) {
        while (!input.empty() && is_c0_control_or_space(input.front())) input.remove_prefix(1);
        while (!input.empty() && is_c0_control_or_space(input.back())) input.remove_suffix(1);
    }
    std::string cleaned;
    bool has_tab_or_newline = false;
    for (char ch : input) has_tab_or_newline = has_tab_or_newline || is_tab_or_newline(ch);
    if (!has_tab_or_newline) {
        cleaned.assign(input);
    } else {
        cleaned.reserve(input.size());
        for (char ch : input) {
            if (!is_tab_or_newline(ch)) cleaned += ch;
        }
    }
    for (char ch : cleaned) {
        // Any byte at or above 0x80 sends the whole string through utf8::to_valid_utf8.
        if (static_cast<unsigned char>(ch) >= 0x80) return utf8::to_valid_utf8(cleaned);
    }
    return cleaned;
}

}  // namespace

Result<Url> parse_url(std::string_view input, const Url* base) {
    // base may be null; only NoScheme and the states it leads to read from it.
    const std::string prepared = prepare_input(input, true);
    Url url;
    UrlParser parser(prepared, base, url, std::nullopt);
    SCRIBANE_TRY(parser.run());
    return url;
}

Status parse_url_with_state_override(std::string_view input, Url& url, UrlParserState state_override) {
    using S = UrlParserState;
    // Refuse the states that read a base URL, and path states that do not fit the record.
    switch (state_override) {
        // These states read base_, but this parser is always given a null base.
        case S::NoScheme: case S::SpecialRelativeOrAuthority: case S::Relative: case S::RelativeSlash:
            return make_error("state needs a base URL");
        case S::OpaquePath:
            // OpaquePath appends to path_[0], so the URL must already hold exactly one opaque
            // segment.
            if (!url.has_opaque_path() || url.path_segments().size() != 1) return make_error("URL has no opaque path");
            break;
        case S::PathStart: case S::Path:
            if (url.has_opaque_path()) return make_error("URL has an opaque path");
            break;
        default:
            break;
    }
    const std::string prepared = prepare_input(input, false);
    UrlParser parser(prepared, nullptr, url, state_override);
    return parser.run();
}

// Only http, ws, https, wss and ftp have a default port; file and non-special schemes get none.
std::optional<std::uint16_t> default_port(std::string_view scheme) noexcept {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

bool Url::is_special() const noexcept { return is_special_scheme(scheme_); }

// Every field except the scheme keeps its default value.
Url Url::with_scheme(std::string scheme) {
    Url url;
    url.scheme_ = std::move(scheme);
    return url;
}

std::string Url::href() const {
    // The URL serializer.
    std::string output = scheme_;
    output += ':';
    if (host_) {
        output += "//";
        // A password without a username still writes credentials, as ":p@".
        if (!username_.empty() || !password_.empty()) {
            output += username_;
            if (!password_.empty()) {
                output += ':';
                output += password_;
            }
            output += '@';
        }
        output += *host_;
        if (port_) {
            output += ':';
            output += std::to_string(*port_);
        }
    }
    // "/." keeps a path starting with an empty segment from reading as an authority.
    if (!host_ && !opaque_path_ && path_.size() > 1 && path_[0].empty()) output += "/.";
    output += pathname();
    if (query_) {
        output += '?';
        output += *query_;
    }
    if (fragment_) {
        output += '#';
        output += *fragment_;
    }
    return output;
}

std::string Url::origin() const {
    // For blob URLs, only an http or https URL stored in the path gives an origin; anything else,
    // including a parse failure, gives "null".
    if (scheme_ == "blob") {
        // The origin of the URL inside, for http(s) only.
        auto inner = parse_url(pathname());
        if (inner && (inner->scheme_ == "http" || inner->scheme_ == "https")) return inner->origin();
        return "null";
    }
    if (scheme_ == "http" || scheme_ == "https" || scheme_ == "ws" || scheme_ == "wss" || scheme_ == "ftp") {
        std::string output = scheme_ + "://" + host_.value_or(std::string());
        if (port_) output += ":" + std::to_string(*port_);
        return output;
    }
    // Opaque origin (file URLs included).
    return "null";
}

std::string Url::protocol() const { return scheme_ + ":"; }

std::string Url::host() const {
    if (!host_) return {};
    if (!port_) return *host_;
    return *host_ + ":" + std::to_string(*port_);
}

std::string Url::hostname() const { return host_.value_or(std::string()); }

std::string Url::port() const { return port_ ? std::to_string(*port_) : std::string(); }

std::string Url::pathname() const {
    // An opaque path is the single string in path_[0].
    if (opaque_path_) return path_.empty() ? std::string() : path_[0];
    std::size_t size = 0;
    // The size counts one "/" per segment, so the output needs a single allocation.
    for (const auto& segment : path_) size += segment.size() + 1;
    std::string output;
    output.reserve(size);
    for (const auto& segment : path_) {
        output += '/';
        output += segment;
    }
    return output;
}

// An empty query gives "" just like an absent one, although href keeps the "?".
std::string Url::search() const { return query_ && !query_->empty() ? "?" + *query_ : std::string(); }

std::string Url::hash() const { return fragment_ && !fragment_->empty() ? "#" + *fragment_ : std::string(); }

}  // namespace scribane::web
