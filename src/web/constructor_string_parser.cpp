// The URL Pattern constructor-string parser: splits "https://*.example.com:8080/p?q#h" into the
// components of an init record. It walks the lenient token list, so pattern syntax ({groups},
// :names, (regexps), *) inside a component never ends it; only plain chars do.

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "web/url_pattern.hpp"
#include "web/url_pattern_canonicalize.hpp"
#include "web/url_pattern_component.hpp"
#include "web/url_pattern_tokenizer.hpp"

namespace scribane::web {

namespace {

// Init looks for a protocol, Authority looks for '@' or the host's end, and Done ends the loop;
// each other state collects the text of the init-record component of the same name.
enum class State { Init, Protocol, Authority, Username, Password, Hostname, Port, Pathname, Search, Hash, Done };

// Walks the token list once, with rewinds: state_ names the component being read, component_start_
// is the token where its text begins, and change_state stores that text when a separator ends it.
// run moves result_ out, so it is called once per parser.
class ConstructorStringParser {
public:
    ConstructorStringParser(std::string_view input, std::vector<Token> tokens)
        : input_(input), tokens_(std::move(tokens)) {}

    // parse a constructor string
    Result<UrlPatternInit> run() {
        while (token_index_ < tokens_.size()) {
            // Each pass steps one token unless change_state or rewind sets the step to zero, so
            // that the next pass looks at the token the new state starts on.
            token_increment_ = 1;
            if (tokens_[token_index_].type == TokenType::End) {
                // Init never moves component_start_ off the first token, so this rewind goes back
                // to the start of the input.
                if (state_ == State::Init) {
                    // No protocol: the whole text is relative (a pathname, search or hash).
                    rewind();
                    if (is_hash_prefix()) change_state(State::Hash, 1);
                    else if (is_search_prefix()) change_state(State::Search, 1);
                    else change_state(State::Pathname, 0);
                    // After the rewind the step is zero, and change_state has already advanced the
                    // index by its skip, so the next pass sees the first token of the chosen
                    // component.
                    token_index_ += token_increment_;
                    continue;
                }
                if (state_ == State::Authority) {
                    // "scheme://host" with nothing after the host.
                    rewind_and_set_state(State::Hostname);
                    // The step is zero after the rewind, so the Hostname state walks the authority
                    // again from its start and splits the host from the port.
                    token_index_ += token_increment_;
                    continue;
                }
                change_state(State::Done, 0);
                break;
            }
            // Tokens inside a {...} group pass without a state test, so a ':', '/', '?' or '#'
            // inside a group never ends a component; only the closing token reaches the switch,
            // where it matches no separator test.
            if (is_group_open()) {
                ++group_depth_;
                token_index_ += token_increment_;
                continue;
            }
            if (group_depth_ > 0) {
                if (is_group_close()) {
                    --group_depth_;
                } else {
                    token_index_ += token_increment_;
                    continue;
                }
            }
            switch (state_) {
                case State::Init:
                    // The first plain ':' shows that the text so far is a protocol; rewinding lets
                    // the Protocol state walk it again and store it. With no ':' the loop reaches
                    // End while still in Init.
                    if (is_protocol_suffix()) rewind_and_set_state(State::Protocol);
                    break;
                case State::Protocol:
                    if (is_protocol_suffix()) {
                        // The protocol is compiled here because the next state and the default
                        // pathname depend on whether it matches a special scheme; a compile error
                        // ends the parse.
                        SCRIBANE_TRY(compute_protocol_matches_special_scheme());
                        State next_state = State::Pathname;
                        std::size_t skip = 1;
                        if (next_is_authority_slashes()) {
                            next_state = State::Authority;
                            skip = 3;
                        } else if (protocol_matches_special_scheme_) {
                            next_state = State::Authority;
                        }
                        change_state(next_state, skip);
                    }
                    break;
                case State::Authority:
                    // An '@' before the host's end means identity text is present, so the walk
                    // restarts at the authority's start as a username; a '/', '?' or '#' first
                    // means there is only a host.
                    if (is_identity_terminator()) rewind_and_set_state(State::Username);
                    else if (is_pathname_start() || is_search_prefix() || is_hash_prefix())
                        rewind_and_set_state(State::Hostname);
                    break;
                case State::Username:
                    // The first plain ':' starts the password, and '@' ends the identity so that
                    // the host follows.
                    if (is_password_prefix()) change_state(State::Password, 1);
                    else if (is_identity_terminator()) change_state(State::Hostname, 1);
                    break;
                case State::Password:
                    if (is_identity_terminator()) change_state(State::Hostname, 1);
                    break;
                case State::Hostname:
                    // Brackets are counted so that the colons of an IPv6 host such as "[::1]" are
                    // not taken as the port prefix.
                    if (is_ipv6_open()) ++hostname_ipv6_bracket_depth_;
                    else if (is_ipv6_close()) --hostname_ipv6_bracket_depth_;
                    else if (is_port_prefix() && hostname_ipv6_bracket_depth_ == 0) change_state(State::Port, 1);
                    else if (is_pathname_start()) change_state(State::Pathname, 0);
                    else if (is_search_prefix()) change_state(State::Search, 1);
                    else if (is_hash_prefix()) change_state(State::Hash, 1);
                    break;
                case State::Port:
                    if (is_pathname_start()) change_state(State::Pathname, 0);
                    else if (is_search_prefix()) change_state(State::Search, 1);
                    else if (is_hash_prefix()) change_state(State::Hash, 1);
                    break;
                case State::Pathname:
                    if (is_search_prefix()) change_state(State::Search, 1);
                    else if (is_hash_prefix()) change_state(State::Hash, 1);
                    break;
                case State::Search:
                    if (is_hash_prefix()) change_state(State::Hash, 1);
                    break;
                case State::Hash:
                case State::Done:
                    break;
            }
            token_index_ += token_increment_;
        }
        // A host given without a port means the default port only.
        if (result_.hostname && !result_.port) result_.port = std::string();
        return std::move(result_);
    }

private:
    // The result field that a state's text goes into; null for Init, Authority and Done, which
    // store nothing when left.
    std::optional<std::string>* component(State state) noexcept {
        switch (state) {
            case State::Protocol: return &result_.protocol;
            case State::Username: return &result_.username;
            case State::Password: return &result_.password;
            case State::Hostname: return &result_.hostname;
            case State::Port: return &result_.port;
            case State::Pathname: return &result_.pathname;
            case State::Search: return &result_.search;
            case State::Hash: return &result_.hash;
            case State::Init:
            case State::Authority:
            case State::Done: break;
        }
        return nullptr;
    }

    static bool one_of(State state, std::initializer_list<State> states) noexcept {
        for (const State s : states) {
            if (s == state) return true;
        }
        return false;
    }

    void change_state(State new_state, std::size_t skip) {
        // 1. Store the component just finished.
        if (std::optional<std::string>* finished = component(state_)) *finished = make_component_string();
        // 2. Fill in the components a later one implies.
        if (state_ != State::Init && new_state != State::Done) {
            using enum State;
            if (one_of(state_, {Protocol, Authority, Username, Password}) &&
                one_of(new_state, {Port, Pathname, Search, Hash}) && !result_.hostname) {
                result_.hostname = std::string();
            }
            if (one_of(state_, {Protocol, Authority, Username, Password, Hostname, Port}) &&
                one_of(new_state, {Search, Hash}) && !result_.pathname) {
                result_.pathname = protocol_matches_special_scheme_ ? "/" : "";
            }
            if (one_of(state_, {Protocol, Authority, Username, Password, Hostname, Port, Pathname}) &&
                new_state == Hash && !result_.search) {
                result_.search = std::string();
            }
        }
        state_ = new_state;
        // The skip moves past the separator, the new component starts there, and the zero step
        // keeps the loop from passing over its first token.
        token_index_ += skip;
        component_start_ = token_index_;
        token_increment_ = 0;
    }

    void rewind() noexcept {
        token_index_ = component_start_;
        token_increment_ = 0;
    }

    void rewind_and_set_state(State state) noexcept {
        rewind();
        state_ = state;
    }

    // An index past the list yields its last token, the end token, so lookahead near the end sees
    // End rather than reading beyond the vector.
    const Token& get_safe_token(std::size_t index) const noexcept {
        if (index < tokens_.size()) return tokens_[index];
        return tokens_.back();  // the end token
    }

    // Only a one-char token of a plain kind counts, so a ':' that begins a name token or a '*'
    // wildcard never acts as a separator.
    bool is_non_special_pattern_char(std::size_t index, char value) const noexcept {
        const Token& token = get_safe_token(index);
        if (token.value.size() != 1 || token.value[0] != value) return false;
        return token.type == TokenType::Char || token.type == TokenType::EscapedChar ||
               token.type == TokenType::InvalidChar;
    }

    bool is_protocol_suffix() const noexcept { return is_non_special_pattern_char(token_index_, ':'); }
    bool next_is_authority_slashes() const noexcept {
        return is_non_special_pattern_char(token_index_ + 1, '/') &&
               is_non_special_pattern_char(token_index_ + 2, '/');
    }
    bool is_identity_terminator() const noexcept { return is_non_special_pattern_char(token_index_, '@'); }
    bool is_password_prefix() const noexcept { return is_non_special_pattern_char(token_index_, ':'); }
    bool is_port_prefix() const noexcept { return is_non_special_pattern_char(token_index_, ':'); }
    bool is_pathname_start() const noexcept { return is_non_special_pattern_char(token_index_, '/'); }
    bool is_hash_prefix() const noexcept { return is_non_special_pattern_char(token_index_, '#'); }
    bool is_ipv6_open() const noexcept { return is_non_special_pattern_char(token_index_, '['); }
    bool is_ipv6_close() const noexcept { return is_non_special_pattern_char(token_index_, ']'); }
    bool is_group_open() const noexcept { return tokens_[token_index_].type == TokenType::Open; }
    bool is_group_close() const noexcept { return tokens_[token_index_].type == TokenType::Close; }

    // "?" starts the search unless it is a modifier of the matcher before it.
    bool is_search_prefix() const noexcept {
        // For "/:id?" the '?' follows a Name and modifies it, so the pathname goes on; in "/p?q"
        // it follows a plain char and starts the search. A '?' as the first token always starts
        // it.
        if (is_non_special_pattern_char(token_index_, '?')) return true;
        if (tokens_[token_index_].value != std::string_view("?")) return false;
        if (token_index_ == 0) return true;
        const TokenType previous = get_safe_token(token_index_ - 1).type;
        return !(previous == TokenType::Name || previous == TokenType::Regexp || previous == TokenType::Close ||
                 previous == TokenType::Asterisk);
    }

    // The tokens' index fields are offsets into input_, so the text runs from the component's
    // first token up to, but not including, the current one; a start beyond the end gives an empty
    // string.
    std::string make_component_string() const {
        const Token& token = tokens_[token_index_];
        const std::size_t start = get_safe_token(component_start_).index;
        const std::size_t end = token.index;
        if (end < start) return std::string();
        return std::string(input_.substr(start, end - start));
    }

    // The call only sets the flag and never clears it; the flag drives the Authority choice in run
    // and the "/" default pathname in change_state.
    Status compute_protocol_matches_special_scheme() {
        const std::string protocol_string = make_component_string();
        SCRIBANE_TRY_ASSIGN(protocol, compile_component(protocol_string, canonicalize_protocol, default_options));
        if (protocol_component_matches_special_scheme(protocol)) protocol_matches_special_scheme_ = true;
        return ok_status();
    }

    std::string_view input_;
    std::vector<Token> tokens_;
    UrlPatternInit result_;
    std::size_t component_start_ = 0;
    std::size_t token_index_ = 0;
    std::size_t token_increment_ = 1;
    std::size_t group_depth_ = 0;
    int hostname_ipv6_bracket_depth_ = 0;  // may go below zero on a stray "]"
    bool protocol_matches_special_scheme_ = false;
    State state_ = State::Init;
};

}  // namespace

// Tokenizes leniently, then runs one parser over the tokens; a tokenizer error or a protocol
// compile error is returned as the result.
Result<UrlPatternInit> parse_constructor_string(std::string_view input) {
    SCRIBANE_TRY_ASSIGN(tokens, tokenize(input, TokenizePolicy::Lenient));
    return ConstructorStringParser(input, std::move(tokens)).run();
}

}  // namespace scribane::web
