#pragma once
// The "path" namespace: well-known folders and path texts.
//
//   resolve_directory {directory: 1..23, path?}  -> the folder (with `path`, relative and staying
//                                                   inside it, joined below it)
//   resolve {paths}, join {paths}                -> text
//   normalize, dirname, extname {path}           -> text
//   basename {path, ext?}                        -> text
//   is_absolute {path}                           -> boolean

#include <string>

#include "uskel/facilities/base_directory.hpp"
#include "uskel/facilities/command_facility.hpp"

namespace scribane::uskel {

class PathFacility final : public CommandFacility<PathFacility> {
public:
    PathFacility(std::string app_identifier, PathEnvironment environment)
        : identifier_(std::move(app_identifier)), environment_(std::move(environment)) {}

    [[nodiscard]] std::string_view name() const noexcept override { return "path"; }
    [[nodiscard]] static const Table& command_table();

private:
    CommandResult resolve_directory(CommandCall& call);
    CommandResult resolve(CommandCall& call);
    CommandResult normalize(CommandCall& call);
    CommandResult join(CommandCall& call);
    CommandResult dirname(CommandCall& call);
    CommandResult extname(CommandCall& call);
    CommandResult basename(CommandCall& call);
    CommandResult is_absolute(CommandCall& call);

    std::string identifier_;
    PathEnvironment environment_;
};

}  // namespace scribane::uskel
