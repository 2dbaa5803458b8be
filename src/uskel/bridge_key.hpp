#pragma once
// The bridge key of one run: drawn at start-up, handed only to the bridge script, and compared
// with the key that every page call carries.

#include <string>
#include <string_view>

#include "support/result.hpp"

namespace scribane::uskel {

class BridgeKey {
public:
    // 16 bytes from the system's random source, as 32 lower-case hex digits.
    [[nodiscard]] static Result<BridgeKey> draw();
    // A key with a known text, for tests and for tools that drive the bridge directly.
    [[nodiscard]] static BridgeKey from_text(std::string text) { return BridgeKey(std::move(text)); }

    [[nodiscard]] const std::string& text() const noexcept { return text_; }
    // Constant-time in the offered key's content, so a page cannot find the key byte by byte.
    [[nodiscard]] bool matches(std::string_view offered) const noexcept;

private:
    explicit BridgeKey(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

}  // namespace scribane::uskel
