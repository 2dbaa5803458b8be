/*
 * Decides whether a page may call a command. classify_page_origin sorts a page address into the
 * program's own pages or a remote page. find_matching_rules consults the denied table, which
 * refuses on an origin match alone, then collects every allowed rule whose origin and window or
 * webview labels admit the call. decide_call allows a call that has matching rules. Without them
 * it refuses only plugin commands, calls from remote pages, or every command when
 * check_own_commands is set, and never refuses a channel data fetch.
 */
#include "config/access_authority.hpp"

namespace scribane::config {

namespace {

constexpr std::string_view localhost_suffix = ".localhost";

bool host_is(const web::Url& url, std::string_view host) noexcept {
    const auto& serialized = url.serialized_host();
    return serialized && *serialized == host;
}

}  // namespace

PageOrigin classify_page_origin(const web::Url& page, const OwnPages& own) {
    const std::string_view own_scheme = page.scheme() == "https" ? "https" : "http";
    // The first and third conditions apply only when own HTTP addresses are intercepted.
    const bool http_is_own = own.http_addresses == OwnHttpAddresses::Intercepted;
    // Same scheme and host as the own-pages address for that scheme.
    if (http_is_own && page.scheme() == own_scheme && host_is(page, own.host)) return LocalPage{};
    // Same scheme, host and port as the base address of the shell's own pages. Without one
    //    the base is the own-pages address, which condition 1 has already admitted.
    if (own.base_address) {
        const web::Url& base = *own.base_address;
        // Scheme, host and port must all be equal, so a base on another port does not admit the
        // page.
        if (page.scheme() == base.scheme() && page.serialized_host() == base.serialized_host() &&
            page.port_number() == base.port_number()) {
            return LocalPage{};
        }
    }
    // The own-pages scheme on "<custom scheme>.localhost".
    if (http_is_own && page.scheme() == own_scheme && page.serialized_host()) {
        const std::string_view host = *page.serialized_host();
        // The host must be longer than ".localhost", so "localhost" itself never yields an empty
        // name. For "app.localhost" the name is "app", which must equal a custom scheme exactly.
        if (host.size() > localhost_suffix.size() && host.ends_with(localhost_suffix)) {
            const std::string_view name = host.substr(0, host.size() - localhost_suffix.size());
            for (const auto& scheme : own.custom_schemes) {
                if (scheme == name) return LocalPage{};
            }
        }
    }
    // Everything else is remote and keeps its address for the pattern tests in origin_matches.
    return RemotePage{page};
}

AccessAuthority::AccessAuthority(PermissionCatalog&& catalog, ResolvedAccess&& access)
    : catalog_(std::move(catalog)),
      allowed_(std::move(access.allowed)),
      denied_(std::move(access.denied)),
      command_scopes_(std::move(access.command_scopes)),
      global_scopes_(std::move(access.global_scopes)),
      check_own_commands_(access.check_own_commands) {
    // One empty store is created up front for each id in command_scopes_; try_emplace leaves an
    // existing entry untouched.
    for (const auto& [id, values] : command_scopes_) command_scope_stores_.try_emplace(id);
}

bool origin_matches(const CallOrigin& rule, const PageOrigin& call) noexcept {
    // A remote call matches only a RemoteOrigin rule whose pattern accepts its address. A local
    // call matches only a LocalOrigin rule.
    if (const auto* remote_call = std::get_if<RemotePage>(&call)) {
        const auto* remote_rule = std::get_if<RemoteOrigin>(&rule);
        return remote_rule != nullptr && remote_rule->pattern && remote_rule->pattern->test(remote_call->address);
    }
    return std::holds_alternative<LocalOrigin>(rule);
}

namespace {

// One matching webview or window pattern suffices; a rule with both lists empty admits nothing.
bool labels_match(const CommandRule& rule, std::string_view window_label, std::string_view webview_label) noexcept {
    for (const auto& pattern : rule.webviews) {
        if (pattern.matches(webview_label)) return true;
    }
    for (const auto& pattern : rule.windows) {
        if (pattern.matches(window_label)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::vector<CommandRule>> AccessAuthority::find_matching_rules(std::string_view command,
                                                                             std::string_view window_label,
                                                                             std::string_view webview_label,
                                                                             const PageOrigin& origin) const {
    // The denied table refuses on an origin match alone.
    if (!denied_.empty()) {
        if (const auto denied = denied_.find(command); denied != denied_.end()) {
            for (const auto& rule : denied->second) {
                // Denial overrides every allowed rule. The first denied rule whose origin matches
                // returns before the allowed table is read, and labels are not consulted.
                if (origin_matches(rule.origin, origin)) return std::nullopt;
            }
        }
    }
    // Exact lookup in the allowed table.
    const auto allowed = allowed_.find(command);
    if (allowed == allowed_.end()) return std::nullopt;
    // Every rule whose origin, then labels, admit the call.
    std::vector<CommandRule> result;
    for (const auto& rule : allowed->second) {
        if (origin_matches(rule.origin, origin) && labels_match(rule, window_label, webview_label)) {
            // The reserve is sized for every rule of this command, so the copies below never
            // reallocate.
            if (result.empty()) result.reserve(allowed->second.size());  // one allocation, only on a match
            result.push_back(rule);
        }
    }
    // Nothing when no rule admits it.
    if (result.empty()) return std::nullopt;
    return result;
}

AccessDecision decide_call(const AccessAuthority& authority, std::string_view command, std::string_view window_label,
                           std::string_view webview_label, const PageOrigin& origin, CallKind kind) {
    auto rules = authority.find_matching_rules(command, window_label, webview_label, origin);
    if (rules) return AccessDecision{Decision::Allowed, std::move(*rules), {}};
    // Only these calls are refused when no rule matches; own commands of local pages pass unless
    // check_own_commands is set.
    const bool checked = command.starts_with("plugin:") || std::holds_alternative<RemotePage>(origin) ||
                         authority.check_own_commands();
    // A channel data fetch is allowed even when it would otherwise be checked.
    if (kind == CallKind::ChannelDataFetch || !checked) return AccessDecision{Decision::Allowed, {}, {}};
    // The refusal names the command, for example "Command read_text_file not allowed by ACL".
    std::string refusal = "Command ";
    refusal += command;
    refusal += " not allowed by ACL";
    return AccessDecision{Decision::Refused, {}, std::move(refusal)};
}

}  // namespace scribane::config
