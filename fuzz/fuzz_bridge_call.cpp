// One page call through the real bridge, with the program's built-in capability set, the pure
// facilities and the document commands. Nothing reaches the machine: the dialogs are scripted
// from the input, the image namespace reads no files, and the file commands run only for a few
// fixed names inside a private work folder (any other path is answered by a stand-in).
//
// Input, one field a line: the request path ("/pick_save_path"), the origin, the offered key
// ("KEY" stands for this run's key), the window label, the media type, the Uskel-Callback and
// Uskel-Error values, the dialog's answer (empty: cancelled; "url:..." a location that is no
// path), then "Name: value" header lines up to an empty line, then the payload bytes.
//   ./fuzz_bridge_call -max_total_time=600 -rss_limit_mb=4096 WORK_DIR ../../fuzz/corpus/fuzz_bridge_call
#include <glib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/document_command.hpp"
#include "config/build_settings.hpp"
#include "config/shell_configuration.hpp"
#include "fixtures/scripted_dialogs.hpp"
#include "independent_json.hpp"
#include "support/json_string.hpp"
#include "support/utf8.hpp"
#include "uskel/authority_gate.hpp"
#include "uskel/bridge.hpp"
#include "uskel/call_fields.hpp"
#include "uskel/command_name.hpp"
#include "uskel/facilities/channel_facility.hpp"
#include "uskel/facilities/dialog_facility.hpp"
#include "uskel/facilities/app_facility.hpp"
#include "uskel/facilities/event_facility.hpp"
#include "uskel/facilities/image_facility.hpp"
#include "uskel/facilities/path_facility.hpp"
#include "uskel/facilities/resource_table.hpp"
#include "uskel/shell_state.hpp"
#include "uskel/shell_webview.hpp"
#include "web/url.hpp"

namespace {

namespace fs = std::filesystem;
namespace uskel = scribane::uskel;
using scribane::fuzzing::check;

constexpr std::string_view key_text = "5f0c2a9e8b7d6413a2c4e6f8091b3d5f";
constexpr std::uint32_t stored_channel_id = 5;

struct Fields {
    std::string_view path, origin, key, window, media_type, callback, error, answer;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string_view payload;
};

Fields split_fields(std::string_view input) {
    Fields fields;
    auto next_line = [&input]() {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        return line;
    };
    for (std::string_view* field : {&fields.path, &fields.origin, &fields.key, &fields.window, &fields.media_type,
                                    &fields.callback, &fields.error, &fields.answer}) {
        *field = next_line();
    }
    while (!input.empty()) {
        const std::string_view line = next_line();
        if (line.empty()) break;
        const std::size_t colon = line.find(':');
        std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
        while (value.starts_with(' ')) value.remove_prefix(1);
        fields.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    fields.payload = input;
    return fields;
}

// The scheme transport's decoder against GLib's, which it replaced.
void check_against_glib(std::string_view path, const std::optional<std::string>& command) {
    if (path.find('\0') != std::string_view::npos || !path.starts_with('/')) return;
    const std::string text(path.substr(1));
    char* unescaped = g_uri_unescape_string(text.c_str(), nullptr);
    check((unescaped != nullptr) == command.has_value(), "request path decoding differs from GLib's on acceptance");
    if (unescaped) check(*command == unescaped, "request path decoding differs from GLib's");
    g_free(unescaped);
}

// The dialogs answer from the input and record what they were asked.
using scribane::testing::ScriptedDialogs;
using DialogLog = ScriptedDialogs::Log;

class DiscardingSink final : public uskel::PageSink {
public:
    void evaluate(const uskel::PageTarget&, std::string) override {}
    [[nodiscard]] bool is_current(const uskel::PageTarget&) const override { return true; }
};

// The image namespace minus the one command that reads a file.
class NoFileImages final : public uskel::Facility {
public:
    explicit NoFileImages(std::shared_ptr<uskel::Facility> inner) : inner_(std::move(inner)) {}
    [[nodiscard]] std::string_view name() const noexcept override { return inner_->name(); }
    bool handle(std::string_view command, uskel::CommandCall& call) override {
        if (command == "from_path") {
            call.reply.reject_json(scribane::json_string("fuzz: no image files"));
            return true;
        }
        return inner_->handle(command, call);
    }

private:
    std::shared_ptr<uskel::Facility> inner_;
};

uskel::PathEnvironment fake_environment() {
    uskel::PathEnvironment environment;
    environment.variable = [](std::string_view name) -> std::optional<std::string> {
        if (name == "HOME") return "/home/fuzz";
        if (name == "XDG_RUNTIME_DIR") return "/run/user/1000";
        return std::nullopt;
    };
    environment.account_home = []() -> std::optional<std::string> { return "/home/fuzz"; };
    environment.read_file = [](const std::string&) -> std::optional<std::string> {
        return "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
    };
    environment.executable_path = []() -> std::optional<std::string> { return "/opt/scribane/scribane"; };
    environment.current_directory = []() -> std::optional<std::string> { return "/home/fuzz"; };
    return environment;
}

// The file names the real file commands may use, relative to the work folder.
constexpr std::array<std::string_view, 8> work_names{"a.md", "b.md", "c.md", "sub", "sub/c.md", "sub/d.md", "new", "new/e.md"};
constexpr std::string_view fixture_a = "line \"one\"\n\ttab \\ back\x01 /\xc3\xa9\x7f end";

struct WorkFolder {
    fs::path root;

    WorkFolder() {
        std::string pattern = (fs::temp_directory_path() / "scribane-fuzz-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        check(made != nullptr, "no private work folder");
        root = made;
        check(::chdir(made) == 0, "cannot enter the work folder");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::current_path(ignored), ignored);
        });
    }

    // The same files before every file command, so that one input always does the same.
    void reset(std::string_view b_contents) const {
        check(fs::current_path() == root, "left the work folder");
        for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
        std::ofstream(root / "a.md", std::ios::binary) << fixture_a;
        std::ofstream(root / "b.md", std::ios::binary) << b_contents;
        fs::create_directory(root / "sub");
        std::ofstream(root / "sub" / "c.md", std::ios::binary) << "# c\n";
    }

    [[nodiscard]] std::optional<std::string> contents(std::string_view name) const {
        std::error_code code;
        if (!fs::is_regular_file(root / name, code)) return std::nullopt;
        std::ifstream in(root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

struct Shared {
    scribane::config::ShellConfiguration configuration =
        scribane::config::build_shell_configuration(scribane::config::empty_asset_table());
    uskel::CallDecider decider = uskel::make_authority_decider(configuration.access_authority);
    WorkFolder work;
};

Shared& shared() {
    static Shared* instance = new Shared();
    return *instance;
}

bool is_work_name(std::string_view path) {
    for (const std::string_view name : work_names) {
        if (path == name) return true;
    }
    return false;
}

// What a file command found, for the checks after the reply.
struct FileCommandRun {
    bool real = false;
    std::string path;
    std::optional<std::string> before;  // the file's bytes before the command
};

struct Run {
    std::shared_ptr<DialogLog> dialogs = std::make_shared<DialogLog>();
    FileCommandRun file;
};

// The document commands; the two file commands run for real only on the work folder's names.
uskel::CommandHandler document_handler(Run& run, std::string_view b_contents) {
    return [&run, b_contents](uskel::CommandCall call) {
        const std::string command = call.message.command;
        if (command == "write_text_file" || command == "read_text_file") {
            // Decoded as the command will: a decoding error is answered before any file is touched.
            uskel::InvokePayload copy = call.message.payload;
            uskel::CallArguments arguments(command, copy);
            const auto path = arguments.text("path");
            bool safe = true;
            if (path.ok()) {
                const std::string* text = &path.value();
                const bool content_ok = command == "read_text_file" || arguments.take_text_in_place("content").ok();
                safe = !content_ok || is_work_name(*text);
                if (content_ok && safe) {
                    shared().work.reset(b_contents);
                    run.file = {true, *text, shared().work.contents(*text)};
                }
            }
            if (!safe) {
                call.reply.reject_json(scribane::json_string("fuzz: outside the work folder"));
                return true;
            }
        }
        return scribane::commands::handle_document_command(std::move(call));
    };
}

std::shared_ptr<uskel::FacilityList> make_facilities(const std::shared_ptr<DialogLog>& dialogs,
                                                     const std::shared_ptr<uskel::ChannelStore>& channels) {
    auto sink = std::make_shared<DiscardingSink>();
    auto table = std::make_shared<uskel::ResourceTable>();
    auto images = std::make_shared<uskel::ImageSource>(
        table, [](std::string_view) -> scribane::Result<uskel::RgbaImage> { return scribane::make_error("fuzz: no decoder"); });
    auto list = std::make_shared<uskel::FacilityList>();
    const auto& settings = shared().configuration.settings;
    list->add(std::make_shared<uskel::PathFacility>(settings.app_identifier, fake_environment()));
    list->add(std::make_shared<uskel::EventFacility>(sink));
    list->add(std::make_shared<uskel::AppFacility>(
        uskel::AppInfo{settings.product_name.value_or(""), settings.product_version.value_or(""), settings.app_identifier,
                       std::string(uskel::uskel_version), std::nullopt, true},
        sink));
    list->add(std::make_shared<uskel::ResourcesFacility>(table));
    list->add(std::make_shared<NoFileImages>(std::make_shared<uskel::ImageFacility>(images)));
    list->add(std::make_shared<uskel::ChannelFacility>(channels));
    list->add(uskel::create_dialog_facility(std::make_unique<ScriptedDialogs>(dialogs)));
    return list;
}

// The editor site on its default port, or the shell's own pages at uskel://uskel.localhost
// (http(s)://uskel.localhost is some server's on this engine, not the shell's).
bool admitted_page(const scribane::web::Url& url) {
    const bool own_host = url.serialized_host() == std::string(uskel::own_pages_host);
    if (url.scheme() == "https" && url.serialized_host() == std::string(scribane::config::build::editor_host)) {
        return !url.port_number();
    }
    return own_host && url.scheme() == uskel::own_pages_scheme;
}

std::string reject_text(const std::string& text) { return scribane::json_string(text); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Fields fields = split_fields(input);
    Shared& common = shared();

    // The scheme transport's reading; a request it cannot read never reaches the bridge.
    const std::optional<std::string> command = uskel::command_from_request_path(fields.path);
    check_against_glib(fields.path, command);
    const std::optional<std::uint32_t> callback = uskel::parse_call_id(fields.callback);
    const std::optional<std::uint32_t> error = uskel::parse_call_id(fields.error);
    const std::optional<uskel::InvokePayload::Kind> kind = uskel::payload_kind_for(fields.media_type);
    if (!command || !callback || !error || !kind) return 0;

    Run run;
    if (!fields.answer.empty()) {
        const bool url = fields.answer.starts_with("url:");
        run.dialogs->answer = uskel::PickedPath{url ? uskel::PickedPath::Form::Url : uskel::PickedPath::Form::FileSystemPath,
                                                std::string(url ? fields.answer.substr(4) : fields.answer)};
    }
    auto channels = std::make_shared<uskel::ChannelStore>();
    // Stored for the main document of the call's webview, which the calls below are.
    channels->put(stored_channel_id, uskel::PageTarget{std::string(fields.window), uskel::PageTarget::main_document},
                  uskel::Reply::raw("channel bytes"));
    const std::shared_ptr<uskel::FacilityList> facilities = make_facilities(run.dialogs, channels);

    std::vector<std::string> diagnostics;
    uskel::Bridge bridge(uskel::BridgeKey::from_text(std::string(key_text)), uskel::own_pages(common.configuration.settings),
                         common.decider, facilities, document_handler(run, fields.answer),
                         [&diagnostics](std::string_view line) { diagnostics.emplace_back(line); });

    uskel::IncomingCall call;
    call.webview = std::make_shared<uskel::ShellWebview>(std::string(fields.window), std::string(fields.window), facilities);
    call.command = *command;
    call.payload = {*kind, std::string(fields.payload)};
    call.headers = fields.headers;
    call.key = fields.key == "KEY" ? std::string(key_text) : std::string(fields.key);
    call.callback = *callback;
    call.error = *error;
    call.page_address = std::string(fields.origin);
    const bool right_key = call.key == key_text;
    const bool fetch = *command == uskel::channel_fetch_command;

    // What the authority says, asked the same way the bridge asks it.
    const scribane::Result<scribane::web::Url> page = scribane::web::parse_url(call.page_address);
    std::optional<scribane::config::AccessDecision> decision;
    if (page) {
        const scribane::config::PageOrigin origin =
            scribane::config::classify_page_origin(page.value(), uskel::own_pages(common.configuration.settings));
        decision = common.decider(uskel::CallSubject{*command, fields.window, fields.window, origin,
                                                     fetch ? scribane::config::CallKind::ChannelDataFetch
                                                           : scribane::config::CallKind::Ordinary});
    }

    int replies = 0;
    uskel::InvokeResponse reply;
    bridge.submit(std::move(call), [&](uskel::InvokeResponse response) {
        ++replies;
        reply = std::move(response);
    });

    // A call without this run's key: no reply at all, one line that does not show the key.
    if (!right_key) {
        check(replies == 0, "a call with a wrong key got a reply");
        check(diagnostics.size() == 1 && diagnostics[0].find(key_text) == std::string::npos &&
                  diagnostics[0].find('\n') == std::string::npos,
              "a dropped call is reported in one line without the key");
        return 0;
    }
    check(replies == 1, "a call with the key got no reply or more than one");
    check(diagnostics.empty(), "a served call wrote a diagnostic");
    const bool rejected = reply.kind == uskel::InvokeResponse::Kind::Reject;
    check(!rejected || reply.body == uskel::InvokeResponse::Body::Json, "a rejection is a JSON value");
    // Texts are carried as bytes: only a call made of UTF-8 text must get JSON text back.
    if (reply.body == uskel::InvokeResponse::Body::Json && scribane::utf8::is_well_formed(input) &&
        scribane::utf8::is_well_formed(*command)) {
        simdjson::dom::parser parser;
        check(parser.parse(simdjson::padded_string(reply.data)).error() == simdjson::SUCCESS, "a JSON reply does not parse");
    }

    // The bridge's own answers, exactly.
    const std::string not_allowed = reject_text(uskel::not_allowed_text(*command));
    if (!page || decision->decision == scribane::config::Decision::Refused) {
        check(rejected && reply.data == not_allowed, "a refused call's text");
        return 0;
    }
    check(fetch || (fields.window == "main" && admitted_page(page.value())),
          "the capability set admitted a call from outside the main window on the editor site or own pages");
    if (const auto target = uskel::split_facility_command(*command)) {
        if (!facilities->find(target->facility)) {
            check(rejected && reply.data == reject_text(uskel::facility_not_found_text(target->facility)), "plugin not found text");
        }
        return 0;
    }
    const std::string_view name = *command;
    if (name != "pick_save_path" && name != "pick_open_path" && name != "write_text_file" && name != "read_text_file") {
        check(rejected && reply.data == reject_text(uskel::not_found_text(*command)), "command not found text");
        return 0;
    }

    // The document commands' answers against a second reading of the payload.
    const bool json = *kind == uskel::InvokePayload::Kind::Json;
    if (name == "pick_save_path" || name == "pick_open_path") {
        const scribane::fuzzing::DomArgument filename = scribane::fuzzing::dom_argument(fields.payload, "filename");
        const auto& requests = run.dialogs->file_dialogs;
        const bool asked = !requests.empty();
        if (name == "pick_save_path" && json && filename.state == scribane::fuzzing::DomArgument::State::Text) {
            check(asked && requests[0].second.suggested_file_name == filename.text, "the dialog got the file name");
        }
        if (asked) {
            check(requests.size() == 1 && requests[0].second.filters.size() == 1, "one dialog, one filter");
            const auto& answer = run.dialogs->answer;
            const bool path = answer && answer->form == uskel::PickedPath::Form::FileSystemPath &&
                              scribane::utf8::is_well_formed(answer->text);
            check(!rejected && reply.data == (path ? scribane::json_string(answer->text) : "null"),
                  "a dialog command answers the picked path or null");
        } else {
            check(rejected && name == "pick_save_path", "only pick_save_path refuses, and then asks no dialog");
        }
        return 0;
    }
    if (!run.file.real || rejected) return 0;
    if (name == "write_text_file") {
        const scribane::fuzzing::DomArgument content = scribane::fuzzing::dom_argument(fields.payload, "content");
        check(reply.data == "null", "a write answers null");
        if (content.state == scribane::fuzzing::DomArgument::State::Text) {
            check(common.work.contents(run.file.path) == content.text, "the file holds the decoded content");
        }
    } else {
        check(run.file.before.has_value() && reply.data == scribane::json_string(*run.file.before),
              "a read answers the file's text");
    }
    return 0;
}
