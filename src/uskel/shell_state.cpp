/*
 * Turns a builder and a configuration into the shell's state and runs the start-up steps that need
 * no event loop. build_shell_state draws the bridge key, moves the configuration and the builder's
 * facilities into a ShellState, then builds the Bridge over it. add_core_namespaces and
 * initialise_facilities then initialise each facility with its plugin setting and add it to the
 * state's shared facility list, stopping at the first failure.
 */
#include "uskel/shell_state.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

#include "uskel/authority_gate.hpp"

namespace scribane::uskel {

config::OwnPages own_pages(const config::ShellSettings& settings) {
    config::OwnPages pages;
    pages.host = std::string(own_pages_host);
    pages.http_addresses = config::OwnHttpAddresses::NotIntercepted;
    if (settings.build.base_pages_address) {
        pages.base_address = settings.build.base_pages_address;
    } else {
        // NOTE: this engine cannot serve pages under http(s)://uskel.localhost, so the base
        // address of the own pages is the own scheme's address.
        Result<web::Url> base = web::parse_url(std::string(own_pages_scheme) + "://" + std::string(own_pages_host) + "/");
        // If the address does not parse, base_address is left unset.
        if (base) pages.base_address = std::move(base).value();
    }
    return pages;
}

Result<std::unique_ptr<ShellState>> build_shell_state(ShellBuilder builder, config::ShellConfiguration configuration,
                                                      DiagnosticSink diagnostics) {
    // The key is drawn first, so a failure to draw it returns before any state exists.
    SCRIBANE_TRY_ASSIGN(key, BridgeKey::draw());

    // The bridge comes second: its decider refers to the authority inside the state.
    auto state = std::make_unique<ShellState>(ShellState{.configuration = std::move(configuration),
                                                         .builder_facilities = builder.take_facilities(),
                                                         .bridge = nullptr});
    // The bridge gets the state's shared facility list, the same one the registering steps below
    // fill, and takes over the builder's command handler.
    state->bridge = std::make_unique<Bridge>(std::move(key), own_pages(state->configuration.settings),
                                             make_authority_decider(state->configuration.access_authority),
                                             state->facilities, builder.take_command_handler(), std::move(diagnostics));
    return state;
}

namespace {

Status initialise_and_register(ShellState& state, const std::shared_ptr<Facility>& facility) {
    const auto& settings = state.configuration.settings.plugin_settings;
    const auto entry = settings.find(facility->name());
    // A facility with no entry in the map gets nullopt, not an empty string.
    const std::optional<std::string> given =
        entry == settings.end() ? std::nullopt : std::optional<std::string>(entry->second);
    Status status = facility->initialise(given);
    if (!status) {
        // For a facility named "fs" failing with "bad", the message reads: failed to initialize
        // plugin `fs`: bad. A facility that fails is not registered.
        return make_error("failed to initialize plugin `" + std::string(facility->name()) + "`: " + status.error().message);
    }
    state.facilities->add(facility);
    return ok_status();
}

Status initialise_and_register_all(ShellState& state, const std::vector<std::shared_ptr<Facility>>& facilities) {
    for (const std::shared_ptr<Facility>& facility : facilities) {
        // Facilities before a failing one stay registered.
        SCRIBANE_TRY(initialise_and_register(state, facility));
    }
    return ok_status();
}

}  // namespace

Status add_core_namespaces(ShellState& state, const std::vector<std::shared_ptr<Facility>>& core) {
    return initialise_and_register_all(state, core);
}

Status initialise_facilities(ShellState& state) {
    // builder_facilities is emptied before any facility runs, so a second call initialises
    // nothing.
    const std::vector<std::shared_ptr<Facility>> pending = std::exchange(state.builder_facilities, {});
    return initialise_and_register_all(state, pending);
}

bool on_first_thread() noexcept {
    // On Linux the first thread's id is the process id.
    return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
}

}  // namespace scribane::uskel
