#include "uskel/json_text.hpp"

#include <simdjson.h>

#include <vector>

#include "support/ascii.hpp"

namespace scribane::uskel {

namespace {

// Reads one JSON text by the grammar of RFC 8259; the UTF-8 of the whole text is tested
// beforehand, so multi-byte characters inside strings are taken as they are.
class JsonTextReader {
public:
    explicit JsonTextReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    // No recursion: the open containers are a stack of their opening characters.
    bool read() {
        for (;;) {
            // A value is expected here.
            skip_space();
            if (!more()) return false;
            if (*at_ == '{' || *at_ == '[') {
                const char opening = *at_++;
                skip_space();
                if (!take(closing(opening))) {
                    open_.push_back(opening);
                    if (opening == '{' && !member_name()) return false;
                    continue;  // the first member's value or the first element
                }
            } else if (!scalar()) {
                return false;
            }
            // A value ended: close containers, or go on to the next member or element.
            for (;;) {
                skip_space();
                if (open_.empty()) return at_ == end_;
                if (take(closing(open_.back()))) {
                    open_.pop_back();
                    continue;
                }
                if (!take(',')) return false;
                if (open_.back() == '{') {
                    skip_space();
                    if (!member_name()) return false;
                }
                break;
            }
        }
    }

private:
    [[nodiscard]] bool more() const noexcept { return at_ != end_; }
    bool take(char c) noexcept {
        if (!more() || *at_ != c) return false;
        ++at_;
        return true;
    }
    void skip_space() noexcept {
        while (more() && is_json_space(*at_)) ++at_;
    }
    bool literal(std::string_view word) noexcept {
        if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    bool digits() noexcept {
        const char* start = at_;
        while (more() && ascii::is_digit(*at_)) ++at_;
        return at_ != start;
    }

    // "name" ws ":", before a member's value.
    bool member_name() noexcept {
        if (!string()) return false;
        skip_space();
        return take(':');
    }

    static char closing(char opening) noexcept { return opening == '{' ? '}' : ']'; }

    bool scalar() noexcept {
        switch (*at_) {
            case '"': return string();
            case 't': return literal("true");
            case 'f': return literal("false");
            case 'n': return literal("null");
            default: return number();
        }
    }

    bool number() noexcept {
        take('-');
        if (!take('0') && !digits()) return false;
        if (take('.') && !digits()) return false;
        if (more() && (*at_ == 'e' || *at_ == 'E')) {
            ++at_;
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        return true;
    }

    bool string() noexcept {
        if (!take('"')) return false;
        while (more()) {
            const auto c = static_cast<unsigned char>(*at_++);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (!more()) return false;
            const char escaped = *at_++;
            if (escaped != 'u') {
                if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) return false;
                continue;
            }
            if (!read_unicode_escape(at_, end_)) return false;
        }
        return false;
    }

    const char* at_;
    const char* end_;
    std::vector<char> open_;  // the containers open around the reading point
};

}  // namespace

bool is_json_text(std::string_view text) {
    if (!simdjson::validate_utf8(text.data(), text.size())) return false;
    JsonTextReader reader(text);
    return reader.read();
}

}  // namespace scribane::uskel
