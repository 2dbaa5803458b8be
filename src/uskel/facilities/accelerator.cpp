/*
 * Parses accelerator texts such as "Ctrl+Shift+S" into a modifier bit set and a key name. Modifier
 * words and multi-letter key names match case-insensitively and map to one canonical key spelling:
 * letters and digits lowercased, punctuation and named keys spelled as words, function keys as
 * "F1" to "F24". Accelerator::parse walks the text part by part, requiring modifiers first and
 * exactly one key last. Each failure is reported as an error that quotes the whole text.
 */
#include "uskel/facilities/accelerator.hpp"

#include <array>
#include <utility>

#include "support/ascii.hpp"

namespace scribane::uskel {

namespace {

// Returns 0 for any word that is not a modifier; parse relies on that both to reject unknown
// modifiers and to recognise a modifier left in the key's place.
[[nodiscard]] std::uint8_t modifier_of(std::string_view name) {
    const std::string word = ascii::to_lower(name);
    // All the Cmd-or-Ctrl spellings map to the same Ctrl bit as plain Ctrl.
    if (word == "ctrl" || word == "control" || word == "cmdorctrl" || word == "commandorcontrol" || word == "cmdorcontrol" ||
        word == "commandorctrl") {
        return Accelerator::Ctrl;
    }
    if (word == "shift") return Accelerator::Shift;
    if (word == "alt" || word == "option") return Accelerator::Alt;
    if (word == "super" || word == "meta" || word == "cmd" || word == "command") return Accelerator::Super;
    return 0;
}

[[nodiscard]] std::string key_of(std::string_view name) {
    // A single character is a letter, a digit or listed punctuation: "A" gives "a", "-" gives
    // "minus", and an unlisted symbol such as "!" gives an empty result.
    if (name.size() == 1) {
        const char c = name[0];
        if (ascii::is_letter(c) || ascii::is_digit(c)) return std::string(1, ascii::to_lower(c));
        static constexpr std::array<std::pair<char, std::string_view>, 11> punctuation = {{
            {'-', "minus"}, {'=', "equal"}, {'[', "bracketleft"}, {']', "bracketright"}, {';', "semicolon"},
            {'\'', "apostrophe"}, {',', "comma"}, {'.', "period"}, {'/', "slash"}, {'\\', "backslash"}, {'`', "grave"},
        }};
        for (const auto& [symbol, keysym] : punctuation) {
            if (symbol == c) return std::string(keysym);
        }
        return {};
    }
    const std::string word = ascii::to_lower(name);
    // Digits after "f" are accumulated, stopping once the value passes 24 before another digit, so
    // long strings cannot overflow. "F12" gives "F12", while "F0", "F25" and "F05" (a leading
    // zero) are rejected.
    if (word.size() >= 2 && word[0] == 'f') {
        int number = 0;
        for (std::size_t i = 1; i < word.size(); ++i) {
            if (!ascii::is_digit(word[i]) || number > 24) return {};
            number = number * 10 + (word[i] - '0');
        }
        if (word[1] != '0' && number >= 1 && number <= 24) return "F" + std::to_string(number);
        return {};
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> named = {{
        {"space", "space"}, {"tab", "Tab"}, {"enter", "Return"}, {"return", "Return"}, {"escape", "Escape"},
        {"esc", "Escape"}, {"backspace", "BackSpace"}, {"delete", "Delete"}, {"del", "Delete"}, {"insert", "Insert"},
        {"home", "Home"}, {"end", "End"}, {"pageup", "Page_Up"}, {"pagedown", "Page_Down"}, {"up", "Up"},
        {"arrowup", "Up"}, {"down", "Down"}, {"arrowdown", "Down"}, {"left", "Left"}, {"arrowleft", "Left"},
        {"right", "Right"}, {"arrowright", "Right"},
    }};
    for (const auto& [spelling, keysym] : named) {
        if (spelling == word) return std::string(keysym);
    }
    // The words "plus" and "minus" also name those keys, so "Ctrl+Plus" parses the same as
    // "Ctrl++".
    if (word == "plus") return "plus";
    if (word == "minus") return "minus";
    return {};
}

}  // namespace

Result<Accelerator> Accelerator::parse(std::string_view text) {
    const std::string quoted = "invalid accelerator \"" + std::string(text) + "\": ";
    if (text.empty()) return make_error(quoted + "it is empty");
    Accelerator accelerator;
    std::size_t at = 0;
    for (;;) {
        // "Ctrl++" names the "+" key: a part is never empty except at the very end.
        std::size_t plus = text.find('+', at == text.size() ? at : at + 1);
        // For "Ctrl++", the first search finds the "+" at 4, giving the part "Ctrl". From at 5 the
        // search starts at 6 and finds nothing, so the last part is "+", which becomes "plus".
        const bool last = plus == std::string_view::npos;
        const std::string_view part = text.substr(at, last ? std::string_view::npos : plus - at);
        // Only a trailing "+" leaves an empty part, so "Ctrl+" reports a missing key.
        if (part.empty()) return make_error(quoted + "a key is missing");
        if (last) {
            std::string key = part == "+" ? std::string("plus") : key_of(part);
            if (key.empty()) {
                // A last part that is a modifier, as in "Ctrl+Shift", means the key was left out
                // rather than misspelled.
                if (modifier_of(part) != 0) return make_error(quoted + "a key is missing after the modifiers");
                return make_error(quoted + "unknown key \"" + std::string(part) + "\"");
            }
            accelerator.key = std::move(key);
            return accelerator;
        }
        const std::uint8_t modifier = modifier_of(part);
        if (modifier == 0) {
            // A key word before the last "+", as in "A+Ctrl", is reported as misplaced rather than
            // unknown.
            if (!key_of(part).empty()) return make_error(quoted + "the key must come last");
            return make_error(quoted + "unknown modifier \"" + std::string(part) + "\"");
        }
        // Each modifier bit may appear once, so "Ctrl+Control+S" is rejected because it repeats
        // Ctrl through two spellings.
        if ((accelerator.modifiers & modifier) != 0) return make_error(quoted + "the modifier \"" + std::string(part) + "\" repeats");
        accelerator.modifiers = static_cast<std::uint8_t>(accelerator.modifiers | modifier);
        at = plus + 1;
    }
}

}  // namespace scribane::uskel
