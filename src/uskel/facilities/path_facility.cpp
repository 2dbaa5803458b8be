/*
 * Serves the path commands. Each handler reads its arguments from the call payload and hands them
 * to the path_text functions. It replies with the result as a JSON string, or as a JSON boolean
 * for is_absolute. A missing or ill-typed argument returns early through SCRIBANE_TRY_ASSIGN. Only
 * resolve_directory and resolve use the facility's environment: for base directories and for the
 * current directory.
 */
#include "uskel/facilities/path_facility.hpp"

#include "uskel/call_arguments.hpp"
#include "uskel/facilities/json_writer.hpp"
#include "uskel/facilities/path_text.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel {

namespace {

// Escapes the text as a JSON string, so every text reply reaches the page as one quoted value.
[[nodiscard]] CommandResult text_reply(std::string text) { return Reply::json(json_string(text)); }

// One text argument `path` mapped through `function`.
template <typename Function>
[[nodiscard]] CommandResult on_path(std::string_view command, CommandCall& call, Function function) {
    CallArguments arguments(command, call.message.payload);
    SCRIBANE_TRY_ASSIGN(path, arguments.text("path"));
    return text_reply(function(path));
}

}  // namespace

const PathFacility::Table& PathFacility::command_table() {
    // Built once, on first use, and shared after that; each command name maps to the member that
    // handles it.
    static const Table table = {
        {"resolve_directory", &PathFacility::resolve_directory},
        {"resolve", &PathFacility::resolve},
        {"normalize", &PathFacility::normalize},
        {"join", &PathFacility::join},
        {"dirname", &PathFacility::dirname},
        {"extname", &PathFacility::extname},
        {"basename", &PathFacility::basename},
        {"is_absolute", &PathFacility::is_absolute},
    };
    return table;
}

CommandResult PathFacility::resolve_directory(CommandCall& call) {
    CallArguments arguments("resolve_directory", call.message.payload);
    SCRIBANE_TRY_ASSIGN(number, arguments.u32("directory"));
    // Checked before the optional path is read, so an unknown number is reported first, even when
    // path is also wrong.
    const auto directory = base_directory_from_number(number);
    if (!directory) {
        return invalid_argument("resolve_directory", "directory",
                                "unknown base directory " + std::to_string(number) + ", expected a number from 1 to 23");
    }
    SCRIBANE_TRY_ASSIGN(below, arguments.optional_text("path"));
    SCRIBANE_TRY_ASSIGN(folder, resolve_base_directory(*directory, environment_, identifier_));
    // Without a path, the folder itself is the answer.
    if (!below) return text_reply(std::move(folder));
    // A path below a folder must stay below it.
    if (path_is_absolute(*below)) return invalid_argument("resolve_directory", "path", "path must be relative to the base directory");
    const std::string inside = path_normalize(*below);
    // Normalizing first folds the inner ".." steps. A result that still starts with ".." would
    // climb out of the folder, so it is refused.
    if (inside == ".." || inside.starts_with("../")) {
        return invalid_argument("resolve_directory", "path", "path must stay inside the base directory");
    }
    return text_reply(path_join({folder, inside}));
}

CommandResult PathFacility::resolve(CommandCall& call) {
    CallArguments arguments("resolve", call.message.payload);
    SCRIBANE_TRY_ASSIGN(parts, arguments.texts("paths"));
    bool any_absolute = false;
    // One absolute part is enough to anchor the result. So the current directory is looked up only
    // when no part is absolute; otherwise current stays empty.
    for (const auto& part : parts) any_absolute = any_absolute || path_is_absolute(part);
    std::string current;
    if (!any_absolute) {
        auto found = environment_.current_directory ? environment_.current_directory() : std::nullopt;
        // Fails when the environment has no lookup, when the lookup finds nothing, or when its
        // answer is a relative path.
        if (!found || !path_is_absolute(*found)) return make_error("the current directory is unknown");
        current = std::move(*found);
    }
    return text_reply(path_resolve(parts, current));
}

CommandResult PathFacility::normalize(CommandCall& call) {
    return on_path("normalize", call, [](const std::string& path) { return path_normalize(path); });
}

CommandResult PathFacility::join(CommandCall& call) {
    CallArguments arguments("join", call.message.payload);
    SCRIBANE_TRY_ASSIGN(parts, arguments.texts("paths"));
    return text_reply(path_join(parts));
}

CommandResult PathFacility::dirname(CommandCall& call) {
    return on_path("dirname", call, [](const std::string& path) { return path_dirname(path); });
}

CommandResult PathFacility::extname(CommandCall& call) {
    return on_path("extname", call, [](const std::string& path) { return path_extname(path); });
}

CommandResult PathFacility::basename(CommandCall& call) {
    CallArguments arguments("basename", call.message.payload);
    SCRIBANE_TRY_ASSIGN(path, arguments.text("path"));
    SCRIBANE_TRY_ASSIGN(suffix, arguments.optional_text("ext"));
    // An absent ext is passed on as an empty suffix.
    return text_reply(path_basename(path, suffix.value_or("")));
}

CommandResult PathFacility::is_absolute(CommandCall& call) {
    CallArguments arguments("is_absolute", call.message.payload);
    SCRIBANE_TRY_ASSIGN(path, arguments.text("path"));
    // Replies with a JSON boolean rather than text.
    return Reply::json(json_bool(path_is_absolute(path)));
}

}  // namespace scribane::uskel
