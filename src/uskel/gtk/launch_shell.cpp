// launch_shell on GTK: builds the shell, runs the GTK main loop on the first thread, and opens
// the configured windows once the loop runs.
#include "uskel/launch_shell.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/fatal_report.hpp"
#include "uskel/facilities/channel_facility.hpp"
#include "uskel/gtk/ipc_scheme.hpp"
#include "uskel/gtk/message_transport.hpp"
#include "uskel/gtk/webview_window.hpp"
#include "uskel/runtime_environment.hpp"

namespace scribane::uskel {

namespace {

std::vector<Transport> bridge_transports() {
    // Measured: a posted message with reply is the faster round trip for small calls.
    std::vector<Transport> order{Transport::Message, Transport::Scheme};
#ifdef SCRIBANE_TEST_TRUST_CERT
    // Test builds: the end-to-end tests run every check over each transport alone.
    if (const char* chosen = std::getenv("SCRIBANE_TEST_TRANSPORTS")) {
        const std::string_view text(chosen);
        if (text == "message") order = {Transport::Message};
        if (text == "scheme") order = {Transport::Scheme};
    }
#endif
    return order;
}

#ifdef SCRIBANE_TEST_TRUST_CERT
void trust_test_certificate(WebKitWebContext* context) {
    gtk::GErrorOwner error;
    const gtk::GObjectPtr<GTlsCertificate> certificate(g_tls_certificate_new_from_file(SCRIBANE_TEST_TRUST_CERT, error.out()));
    if (!certificate) {
        std::fprintf(stderr, "test build: cannot load %s: %s\n", SCRIBANE_TEST_TRUST_CERT, error.message());
        return;
    }
    // SCRIBANE_TEST_TRUST_HOSTS: further host names (comma-separated) that the attack tests map
    // to the loopback address and serve with the same certificate.
    std::vector<std::string> hosts{"localhost"};
    if (const char* more = std::getenv("SCRIBANE_TEST_TRUST_HOSTS")) {
        std::string_view rest(more);
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            if (const std::string_view host = rest.substr(0, comma); !host.empty()) hosts.emplace_back(host);
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    for (const std::string& host : hosts) webkit_web_context_allow_tls_certificate_for_host(context, certificate.get(), host.c_str());
    G_GNUC_END_IGNORE_DEPRECATIONS
}
#endif

// Facility scripts run in the document that asked for them; without a known document, in the
// current main document of the labelled webview.
class WebviewPageSink final : public PageSink {
public:
    explicit WebviewPageSink(const gtk::GtkShell* shell) : shell_(shell) {}
    void evaluate(const PageTarget& target, std::string script) override {
        WebKitWebView* view = shell_->webview_labelled(target.webview);
        if (!view) return;
        if (target.document != PageTarget::main_document) {
            // Nothing for a document the shell knows is gone; the module tests the rest.
            if (is_current(target)) gtk::run_in_document(view, target.document, script);
            return;
        }
        webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }
    [[nodiscard]] bool is_current(const PageTarget& target) const override {
        WebKitWebView* view = shell_->webview_labelled(target.webview);
        if (!view) return false;
        if (target.document == PageTarget::main_document) return true;
        const std::shared_ptr<ShellWebview> webview = shell_->webview_for(view);
        return webview && webview->documents().live(target.document);
    }

private:
    const gtk::GtkShell* shell_;
};

// The folder of the web process module: beside the running program, whether that is the build
// tree's or an installed one. An error when the module is not there: without it no page can call.
Result<std::string> page_extension_folder() {
    const gtk::GCharPtr program(g_file_read_link("/proc/self/exe", nullptr));
    if (!program) return make_error(std::string("cannot find the program's own folder"));
    const gtk::GCharPtr folder(g_path_get_dirname(program.get()));
    const gtk::GCharPtr extensions(g_build_filename(folder.get(), USKEL_PAGE_EXTENSION_FOLDER, nullptr));
    const gtk::GCharPtr module(g_build_filename(extensions.get(), USKEL_PAGE_EXTENSION_FILE, nullptr));
    if (!g_file_test(module.get(), G_FILE_TEST_IS_REGULAR)) {
        return make_error("the browser engine module " + std::string(module.get()) + " is missing");
    }
    return std::string(extensions.get());
}

// A failure once the loop runs ends the start-up as one of the shell's build does.
[[noreturn]] void fail_setup(const std::string& error) {
    exit_startup_failure(fatal_report("main", launch_step_site, std::string(startup_error_prefix) + "Failed to setup app: " + error));
}

gboolean open_windows(gpointer data) {
    auto& shell = *static_cast<gtk::GtkShell*>(data);
    if (Status status = gtk::create_configured_windows(shell); !status) fail_setup(status.error().message);
    // The builder's setup work: none on this shell.
    return G_SOURCE_REMOVE;
}

}  // namespace

ShellError launch_shell(ShellBuilder builder, config::ShellConfiguration configuration) {
    // The application state from the configuration and the builder.
    Result<std::unique_ptr<ShellState>> state = build_shell_state(std::move(builder), std::move(configuration));
    if (!state) return ShellError{state.error().message};

    // A fixed browser runtime is exported before any browser engine exists.
    apply_browser_runtime_setting(state.value()->configuration.settings.packaging);

    // The event loop, on the process's first thread only.
    if (!on_first_thread()) return ShellError{"the event loop can only be created on the main thread"};
    Result<std::string> extensions = page_extension_folder();
    if (!extensions) return ShellError{extensions.error().message};
    gtk::GErrorOwner error;
    if (!gtk_init_with_args(nullptr, nullptr, nullptr, nullptr, nullptr, error.out())) {
        return ShellError{std::string("failed to initialize the event loop: ") + error.message("cannot open the display")};
    }

    // This thread is the main thread from here on; work asked of it runs inline.
    // The shell lives as long as the process.
    auto* shell = new gtk::GtkShell();
    shell->core = gtk::make_core_namespaces(state.value()->configuration.settings, std::make_shared<WebviewPageSink>(shell));

    // The core namespaces, the channel facility, then the builder's facilities.
    if (Status status = add_core_namespaces(*state.value(), shell->core.list); !status) {
        return ShellError{status.error().message};
    }
    add_channel_facility(*state.value());
    if (Status status = initialise_facilities(*state.value()); !status) return ShellError{status.error().message};

    shell->state = std::move(state).value();
    shell->transports = bridge_transports();
    shell->context = gtk::GObjectPtr<WebKitWebContext>(webkit_web_context_new());
    webkit_web_context_set_web_extensions_directory(shell->context.get(), extensions.value().c_str());
    gtk::connect_page_extension(shell->context.get());
    gtk::register_shell_schemes(*shell);
#ifdef SCRIBANE_TEST_TRUST_CERT
    trust_test_certificate(shell->context.get());
#endif

    // Run; the windows are made once the loop has started.
    g_idle_add(open_windows, shell);
    gtk_main();

    // The loop ended: so does the process.
    std::fflush(nullptr);
    std::exit(0);
}

}  // namespace scribane::uskel
