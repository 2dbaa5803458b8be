#pragma once
// The access authority: decides, for each page call, which rules admit it.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/allowed_command_table.hpp"
#include "config/permission_catalog.hpp"
#include "web/url.hpp"

namespace scribane::config {

struct LocalPage {};
struct RemotePage {
    web::Url address;
};
// Where one call comes from, as the bridge works it out.
using PageOrigin = std::variant<LocalPage, RemotePage>;

// Inputs of the Local/Remote classification: the shell's own-pages addresses and schemes.
// A page is Local when (tried in order)
//   1. its scheme and host equal the own-pages address for its scheme ("https" for an https
//      page, "http" otherwise, on `host`);
//   2. its scheme, host and port equal the base address (`base_address`, or else that
//      own-pages address);
//   3. it has the own-pages scheme and its host is "<scheme>.localhost" for a registered
//      custom scheme.
// Every other page is Remote.
// Where an engine cannot intercept http(s)://<host>.localhost, a page at such an address is
// whatever server answers there (a local development server, say), not the shell's.
enum class OwnHttpAddresses { Intercepted, NotIntercepted };

struct OwnPages {
    std::string host;                      // e.g. "uskel.localhost" (ends in ".localhost")
    std::optional<web::Url> base_address;  // build settings' own-pages address, if any
    std::vector<std::string> custom_schemes;
    OwnHttpAddresses http_addresses = OwnHttpAddresses::Intercepted;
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

// Resolved scope values behind a lock of their own. Moving a store (only while the
// configuration is handed over, never concurrently) gives the new one a fresh lock.
class ScopeStore {
public:
    ScopeStore() = default;
    ScopeStore(ScopeStore&& other) noexcept : values_(std::move(other.values_)) {}
    ScopeStore& operator=(ScopeStore&& other) noexcept {
        values_ = std::move(other.values_);
        return *this;
    }
    [[nodiscard]] ScopeValues values() const {
        std::lock_guard guard(lock_);
        return values_;
    }

private:
    mutable std::mutex lock_;
    ScopeValues values_;
};

class AccessAuthority {
public:
    // Moves the catalogue and the tables in; compiles and copies nothing.
    AccessAuthority(PermissionCatalog&& catalog, ResolvedAccess&& access);

    // The rules admitting a call of `command` (exact bytes) from that window/webview and
    // origin, copied in table order; nothing when none admits it or the denied table refuses it.
    [[nodiscard]] std::optional<std::vector<CommandRule>> find_matching_rules(
        std::string_view command, std::string_view window_label, std::string_view webview_label,
        const PageOrigin& origin) const;

    // Set: the program's own commands are checked also when they come from the shell's pages.
    [[nodiscard]] bool check_own_commands() const noexcept { return check_own_commands_; }

    [[nodiscard]] const PermissionCatalog& catalog() const noexcept { return catalog_; }
    [[nodiscard]] const AllowedCommandTable& allowed_commands() const noexcept { return allowed_; }
    [[nodiscard]] const DeniedCommandTable& denied_commands() const noexcept { return denied_; }

private:
    PermissionCatalog catalog_;
    AllowedCommandTable allowed_;
    DeniedCommandTable denied_;
    std::map<std::uint64_t, ScopeValues> command_scopes_;
    std::map<std::string, ScopeValues, std::less<>> global_scopes_;
    std::map<std::uint64_t, ScopeStore> command_scope_stores_;
    ScopeStore global_scope_store_;
    bool check_own_commands_;
};

// Whether a rule's origin admits a call's origin (Local with Local, a Remote address with a
// Remote rule's pattern).
[[nodiscard]] bool origin_matches(const CallOrigin& rule, const PageOrigin& call) noexcept;

// The bridge's decision of one call, before routing.
enum class Decision { Allowed, Refused };
// The shell's channel-data fetch command is listed in no table and never refused.
enum class CallKind { Ordinary, ChannelDataFetch };

struct AccessDecision {
    Decision decision;
    std::vector<CommandRule> rules;  // the rules that admitted the call
    std::string refusal;             // "Command {command} not allowed by ACL" when refused
};

// Refuses a call that no rule admits, unless it is the channel-data fetch, or it is one of the
// program's own commands from the shell's own pages with the own-command check off.
[[nodiscard]] AccessDecision decide_call(const AccessAuthority& authority, std::string_view command,
                                         std::string_view window_label, std::string_view webview_label,
                                         const PageOrigin& origin, CallKind kind);

}  // namespace scribane::config
