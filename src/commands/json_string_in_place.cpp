#include "commands/json_string_in_place.hpp"

#include <string_view>
#include <utility>

#include "os/fallible_allocation.hpp"
#include "support/json_string.hpp"

namespace scribane::commands {

bool finish_json_string_in_place(std::string& buffer) {
    const std::string_view text = std::string_view(buffer).substr(1);
    const std::size_t growth = json_string_growth(text);
    const std::size_t size = buffer.size() + growth + 1;
    if (buffer.capacity() < size) {
        // A new text of the exact size: growing this one would double its capacity. The size
        // comes from the document, so a refusal is an answer, not the end of the program.
        std::string escaped;
        if (!os::try_reserve(escaped, size)) {
            return false;
        }
        append_json_string(escaped, text);
        buffer = std::move(escaped);
        return true;
    }
    escape_json_string_in_place(buffer, growth);
    return true;
}

}  // namespace scribane::commands
