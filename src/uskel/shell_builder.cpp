/*
 * Fills a ShellBuilder through its friend functions: the default handler answers false, facilities
 * are replaced by name, and the handler can be swapped.
 */
#include "uskel/shell_builder.hpp"

#include <algorithm>

namespace scribane::uskel {

ShellBuilder create_shell_builder() {
    ShellBuilder builder;
    builder.handler_ = [](CommandCall) { return false; };
    return builder;
}

void register_facility(ShellBuilder& builder, std::shared_ptr<Facility> facility) {
    const std::string_view name = facility->name();
    // Registering "a", "b", then "a" again leaves "b" followed by the new "a".
    std::erase_if(builder.facilities_, [name](const std::shared_ptr<Facility>& f) { return f->name() == name; });
    builder.facilities_.push_back(std::move(facility));
}

void set_command_handler(ShellBuilder& builder, CommandHandler handler) {
    builder.handler_ = std::move(handler);
}

}  // namespace scribane::uskel
