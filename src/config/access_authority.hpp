#pragma once
// The access authority: decides, for each page call, which rules admit it.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/allowed_command_table.hpp"
#include "web/url.hpp"

namespace scribane::config {

class PermissionCatalog;  // config/permission_catalog.hpp

struct LocalPage {};
struct RemotePage {
    web::Url address;
};
// Where one call comes from, as the bridge works it out.
using PageOrigin = std::variant<LocalPage, RemotePage>;

// Inputs of the Local/Remote classification: the shell's own-pages addresses and schemes.
struct OwnPages {
    std::string host;                      // e.g. "uskel.localhost" (ends in ".localhost")
    std::optional<web::Url> base_address;  // build settings' own-pages address, if any
    std::vector<std::string> custom_schemes;
};

[[nodiscard]] PageOrigin classify_page_origin(const web::Url& page, const OwnPages& own);

// Scope values are never filled in this program; kept as opaque JSON texts.
using ScopeValues = std::vector<std::string>;

struct ResolvedAccess {
    AllowedCommandTable allowed;
    DeniedCommandTable denied;
    std::map<std::uint64_t, ScopeValues> command_scopes;
    std::map<std::string, ScopeValues, std::less<>> global_scopes;
    bool check_own_commands = true;
};

class AccessAuthority;

// The bridge's decision of one call, before routing.
enum class Decision { Allowed, Refused };
struct AccessDecision {
    Decision decision;
    std::vector<CommandRule> rules;  // the rules that admitted the call
    std::string refusal;             // "Command {command} not allowed by ACL" when refused
};

}  // namespace scribane::config
