#pragma once
// The running shell on GTK: its state, its browser-engine context and its webviews.

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "uskel/gtk/core_namespaces.hpp"
#include "uskel/glib/owners.hpp"
#include "uskel/page_scripts.hpp"
#include "uskel/shell_state.hpp"
#include "uskel/shell_webview.hpp"

namespace scribane::uskel::gtk {

// Both transports refuse a payload declared as JSON that is not a JSON text in UTF-8.
inline constexpr std::string_view unreadable_json_body = "the body is not a JSON text in UTF-8";

struct GtkShell {
    std::unique_ptr<ShellState> state;
    GObjectPtr<WebKitWebContext> context;
    std::map<WebKitWebView*, std::shared_ptr<ShellWebview>> webviews;
    std::vector<Transport> transports;
    CoreNamespaces core;
    int open_windows = 0;

    [[nodiscard]] std::shared_ptr<ShellWebview> webview_for(WebKitWebView* view) const {
        const auto found = webviews.find(view);
        return found == webviews.end() ? nullptr : found->second;
    }

    // The webview with that label, or null.
    [[nodiscard]] WebKitWebView* webview_labelled(std::string_view label) const {
        for (const auto& [view, webview] : webviews) {
            if (webview->label() == label) return view;
        }
        return nullptr;
    }
};

}  // namespace scribane::uskel::gtk
