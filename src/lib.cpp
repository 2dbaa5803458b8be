#include "lib.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "commands/document_command.hpp"
#include "config/configuration_failure.hpp"
#include "os/thread.hpp"
#include "support/fatal_report.hpp"
#include "uskel/facilities/dialog_facility.hpp"
#include "uskel/gtk/gtk_dialogs.hpp"
#include "uskel/launch_shell.hpp"
#include "uskel/shell_builder.hpp"

namespace scribane {

namespace {

[[noreturn]] void fail_on_main(SourceSite site, std::string_view message) {
    exit_startup_failure(fatal_report("main", site, message));
}

// What the configuration thread leaves behind.
struct BuildFailed {};
using BuildOutcome = std::variant<std::monostate, config::ShellConfiguration, BuildFailed>;

}  // namespace

os::ThreadSettings configuration_thread_settings() {
    return {std::string(configuration_thread_name), configuration_thread_stack_size};
}

config::ShellConfiguration build_configuration_on_thread(config::AssetTable assets) {
    // The thread's settings; the asset table moves into the work.
    const os::ThreadSettings settings = configuration_thread_settings();
    BuildOutcome slot;
    auto work = [&slot, assets = std::move(assets)]() mutable {
        try {
            slot = config::build_shell_configuration(std::move(assets));
        } catch (const config::ConfigurationFailure& failure) {
            // The failure stops at the top of the thread, reported under the thread's name.
            write_stderr(failure.report(configuration_thread_name));
            slot = BuildFailed{};
        }
    };

    // Create the thread and wait for its end.
    if (const os::ThreadStatus ran = os::run_thread_to_end(settings, std::move(work)); !ran) {
        const os::ThreadError& failure = ran.error();
        const std::string prefix = failure.stage == os::ThreadError::Stage::Create
                                       ? "unable to create thread with 8MiB stack: "
                                       : "failed to join on thread: ";
        fail_on_main(configuration_step_site, prefix + failure.text);
    }

    // Take the outcome; the slot is emptied before it is examined.
    BuildOutcome outcome = std::exchange(slot, std::monostate{});
    if (auto* configuration = std::get_if<config::ShellConfiguration>(&outcome)) {
        // Back to the start-up.
        return std::move(*configuration);
    }
    if (std::holds_alternative<std::monostate>(outcome)) {
        fail_on_main(configuration_step_site, "the configuration thread ended without a result");
    }
    // The build failed.
    exit_startup_failure(std::string(configuration_failed_line) + "\n");
}

void run_shell() {
    // Assemble the builder: the dialog facility and the program's command handler.
    uskel::ShellBuilder builder = uskel::create_shell_builder();
    uskel::register_facility(builder, uskel::create_dialog_facility(uskel::gtk::make_gtk_dialog_backend()));
    uskel::set_command_handler(builder, commands::handle_document_command);

    // The configuration, from its own thread.
    config::ShellConfiguration configuration = build_configuration_on_thread(config::empty_asset_table());

    // The shell takes both over and runs; it returns only when it cannot be built.
    const uskel::ShellError error = uskel::launch_shell(std::move(builder), std::move(configuration));

    // The start-up failure exit.
    fail_on_main(launch_step_site, std::string(startup_error_prefix) + error.message);
}

void program_main() { run_shell(); }

}  // namespace scribane
