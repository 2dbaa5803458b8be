#pragma once
// Keyboard accelerators as the pages write them: modifiers and one key joined by "+", any case.
//
//   modifiers  Ctrl | Control, Shift, Alt | Option, Super | Meta | Cmd | Command,
//              CmdOrCtrl | CommandOrControl | CmdOrControl | CommandOrCtrl (Ctrl here)
//   key        A-Z, 0-9, F1-F24, Space, Tab, Enter | Return, Escape | Esc, Backspace,
//              Delete | Del, Insert, Home, End, PageUp, PageDown, Up | ArrowUp, Down |
//              ArrowDown, Left | ArrowLeft, Right | ArrowRight, Plus, Minus, or one of
//              - = [ ] ; ' , . / \ `
//   exactly one key, last; a modifier may not repeat. "Ctrl+" and "" are errors.
//
// The key is kept as its keysym name ("a", "F5", "Page_Up", "minus").

#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace scribane::uskel {

struct Accelerator {
    enum Modifier : std::uint8_t { Ctrl = 1, Shift = 2, Alt = 4, Super = 8 };
    std::uint8_t modifiers = 0;
    std::string key;

    [[nodiscard]] static Result<Accelerator> parse(std::string_view text);
    friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

}  // namespace scribane::uskel
