#pragma once
// The settings part of the configuration: product, application block, build and packaging.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config/bundle_settings.hpp"
#include "config/window_settings.hpp"
#include "web/url.hpp"

namespace scribane::config {

// A content security policy: one policy text, or directive name -> sources.
using ContentPolicy = std::variant<std::string, std::map<std::string, std::vector<std::string>, std::less<>>>;

// Headers the shell adds to the pages it serves itself.
struct ResponseHeaders {
    std::optional<std::string> access_control_allow_credentials;
    std::optional<std::string> access_control_allow_headers;
    std::optional<std::string> access_control_allow_methods;
    std::optional<std::string> access_control_expose_headers;
    std::optional<std::string> access_control_max_age;
    std::optional<std::string> cross_origin_embedder_policy;
    std::optional<std::string> cross_origin_opener_policy;
    std::optional<std::string> cross_origin_resource_policy;
    std::optional<std::string> permission_policy;
    std::optional<std::string> service_worker_allowed;
    std::optional<std::string> timing_allow_origin;
    std::optional<std::string> x_content_type_options;
    std::optional<std::string> uskel_header;  // the shell's own custom header
};

struct PathScopeList {
    std::vector<std::filesystem::path> paths;
};
struct PathScopeAllowDeny {
    std::vector<std::filesystem::path> allow;
    std::vector<std::filesystem::path> deny;
};
using PathScope = std::variant<PathScopeList, PathScopeAllowDeny>;

struct PlainForm {};
using PlainFormOrPath = std::variant<PlainForm, std::filesystem::path>;

struct SecuritySettings {
    std::optional<ContentPolicy> content_policy;
    std::optional<ContentPolicy> content_policy_override;
    std::optional<ResponseHeaders> response_headers;
    // Members whose roles are the shell's; none is set in this program.
    std::vector<std::string> entries;
    std::variant<bool, std::vector<std::string>> enabled_or_list = false;  // on/off, or a list
    PathScope path_scope = PathScopeList{};
    bool flag_after_path_scope = false;
    PlainFormOrPath plain_form_or_path = PlainForm{};
    bool freeze_prototype = false;
};

// The program has no tray icon; this record stays absent.
struct TrayIconSettings {
    std::filesystem::path icon_path;
};

struct ApplicationSettings {
    SecuritySettings security;
    std::vector<WindowSettings> windows;
    std::optional<TrayIconSettings> tray_icon;
    // The two flags around inject_global_api: roles of the shell, both off here.
    bool flag_before_global_api = false;
    bool inject_global_api = true;
    bool flag_after_global_api = false;
};

struct BuildSettings {
    std::vector<std::string> tool_list;          // role of the packaging tool; empty
    std::optional<web::Url> base_pages_address;  // the shell's own pages' base, when given
    // Six optional texts and a flag, roles of the packaging tool; all absent or off here.
    std::array<std::optional<std::string>, 6> tool_texts{};
    bool tool_flag = false;
};

struct ShellSettings {
    ApplicationSettings application;
    BundleSettings packaging;
    std::string app_identifier;
    BuildSettings build;
    // The texts beside the product name and version: roles of the shell, both absent here.
    std::optional<std::string> text_before_product_name;
    std::optional<std::string> product_name;
    std::optional<std::string> text_before_product_version;
    std::optional<std::string> product_version;
    // facility name -> its settings as a JSON text
    std::map<std::string, std::string, std::less<>> plugin_settings;
};

}  // namespace scribane::config
