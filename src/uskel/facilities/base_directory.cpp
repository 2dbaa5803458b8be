/*
 * Resolves each BaseDirectory to a folder following the XDG rules. Every outside fact is read
 * through the function members of a PathEnvironment, and an unset member counts as "none".
 * resolve_base_directory picks the rule for each folder. Plain XDG folders take their variable or
 * a fallback under the home folder. The user folders come from user-dirs.dirs inside the config
 * folder. The app folders append a checked identifier. Failures come back as Result errors with a
 * readable message, and system() fills the environment from the running process.
 */
#include "uskel/facilities/base_directory.hpp"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "uskel/facilities/path_text.hpp"

namespace scribane::uskel {

namespace {

// Indexed by enumerator number minus one, so the order here must follow the enum in the header,
// Audio = 1 through Template = 23.
constexpr std::array<std::string_view, base_directory_count> names = {
    "Audio", "Cache", "Config", "Data", "LocalData", "Document", "Download", "Picture", "Public", "Video",
    "Resource", "Temp", "AppConfig", "AppData", "AppLocalData", "AppCache", "AppLog", "Desktop", "Executable",
    "Font", "Home", "Runtime", "Template",
};

// A folder's text: normalised, without a trailing separator.
[[nodiscard]] std::string folder_text(std::string_view path) {
    std::string out = path_normalize(path);
    // The size check keeps the root "/" intact, while "/home/me/" becomes "/home/me" (assuming
    // path_normalize leaves it otherwise unchanged).
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

[[nodiscard]] std::optional<std::string> absolute_variable(const PathEnvironment& environment, std::string_view name) {
    // An environment without a variable reader behaves as if every variable were unset.
    if (!environment.variable) return std::nullopt;
    auto value = environment.variable(name);
    // The XDG rules: an empty or relative value is invalid and ignored.
    if (!value || !path_is_absolute(*value)) return std::nullopt;
    return value;
}

[[nodiscard]] Result<std::string> home(const PathEnvironment& environment) {
    // $HOME wins over the account's entry; each is used only when absolute, so HOME="relative/dir"
    // falls through to the account lookup.
    if (auto value = absolute_variable(environment, "HOME")) return folder_text(*value);
    if (environment.account_home) {
        auto value = environment.account_home();
        if (value && path_is_absolute(*value)) return folder_text(*value);
    }
    return make_error("the home directory is unknown: HOME is not set and the account has no home folder");
}

[[nodiscard]] Result<std::string> under_home(const PathEnvironment& environment, std::string_view variable,
                                             std::string_view fallback) {
    // With XDG_CACHE_HOME unset or relative and HOME=/home/me, the result is /home/me joined with
    // ".cache".
    if (auto value = absolute_variable(environment, variable)) return folder_text(*value);
    auto base = home(environment);
    // An unknown home folder is returned as the error itself, with its message unchanged.
    if (!base) return base;
    return path_join({*base, std::string(fallback)});
}

struct UserDir {
    std::string_view key;
    std::string_view label;
};

[[nodiscard]] Result<std::string> user_dir(const PathEnvironment& environment, BaseDirectory directory, UserDir dir) {
    // Home is needed twice: as the fallback base of the config folder and to expand "$HOME" inside
    // the file's entries.
    auto base = home(environment);
    if (!base) return base;
    auto config = under_home(environment, "XDG_CONFIG_HOME", ".config");
    if (!config) return config;
    const std::string file = path_join({*config, "user-dirs.dirs"});
    // A missing reader and an unreadable file are treated the same, so the code goes on to the
    // Desktop fallback or the "no entry" error.
    std::optional<std::string> text = environment.read_file ? environment.read_file(file) : std::nullopt;
    if (text) {
        auto entry = user_dirs_entry(*text, dir.key, *base);
        // Both "$HOME" and "$HOME/" expand to exactly the home folder after folder_text; that
        // counts as "not set up" and is an error, not a fallback.
        if (entry && *entry != *base) return *entry;
        if (entry) return make_error("the " + std::string(dir.label) + " directory is not set up: " + std::string(dir.key) + " names the home folder in " + file);
    }
    // Only Desktop has a default, and it applies both when the file is absent and when it has no
    // usable entry.
    if (directory == BaseDirectory::Desktop) return path_join({*base, "Desktop"});
    return make_error("the " + std::string(dir.label) + " directory is not set up: no " + std::string(dir.key) + " in " + file);
}

[[nodiscard]] Status check_identifier(std::string_view identifier) {
    // Rejecting empty, ".", "..", any '/' and NUL keeps the identifier to a single folder name
    // directly below the base.
    if (identifier.empty() || identifier == "." || identifier == ".." || identifier.find('/') != std::string_view::npos ||
        identifier.find('\0') != std::string_view::npos) {
        return make_error("the application identifier \"" + std::string(identifier) + "\" cannot name a folder");
    }
    return ok_status();
}

// Takes the base as a Result so that callers can pass under_home's answer straight in. A base
// error is returned before the identifier is checked, so a bad identifier is only reported when
// the base resolves.
[[nodiscard]] Result<std::string> app_dir(Result<std::string> base, std::string_view identifier, std::string_view below = {}) {
    if (!base) return base;
    SCRIBANE_TRY(check_identifier(identifier));
    std::vector<std::string> parts{*base, std::string(identifier)};
    // Only AppLog passes a subfolder, giving {Data}/{identifier}/logs.
    if (!below.empty()) parts.emplace_back(below);
    return path_join(parts);
}

// The text of a double-quoted user-dirs value, backslash escapes removed.
[[nodiscard]] std::string unquote(std::string_view value) {
    // A value that is not fully quoted is kept as it stands, a lone '"' included.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
    value = value.substr(1, value.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash is dropped and the next character kept, so the quoted text a\"b becomes a"b;
        // a trailing lone backslash has no next character and is kept.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

}  // namespace

std::optional<BaseDirectory> base_directory_from_number(std::uint32_t number) noexcept {
    // Only 1 through 23 map to an enumerator; 0 and anything above base_directory_count give none.
    if (number < 1 || number > base_directory_count) return std::nullopt;
    return static_cast<BaseDirectory>(number);
}

std::string_view base_directory_name(BaseDirectory directory) noexcept {
    // Expects a real enumerator (1 through 23), such as one returned by
    // base_directory_from_number.
    return names[static_cast<std::uint32_t>(directory) - 1];
}

std::optional<std::string> user_dirs_entry(std::string_view text, std::string_view key, std::string_view home_folder) {
    std::optional<std::string> found;
    std::size_t at = 0;
    // Every line is scanned and found is overwritten on each usable match, so the last usable line
    // for the key wins; a later relative entry is skipped and leaves an earlier one in place.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // After the last line, at moves one past the end of the text, which ends the loop.
        at = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        // The key must equal the whole text before '=', so a line written as "XDG_MUSIC_DIR =..."
        // does not match.
        if (equals == std::string_view::npos || line.substr(0, equals) != key) continue;
        std::string value = unquote(line.substr(equals + 1));
        if (value == "$HOME" || value.starts_with("$HOME/")) {
            // substr(5) removes "$HOME": with home "/home/me", "$HOME/Music" becomes
            // "/home/me/Music"; "$HOMEX" matches neither test and is then dropped for being
            // relative.
            value = std::string(home_folder) + value.substr(5);
        } else if (!path_is_absolute(value)) {
            continue;  // the format allows only "$HOME/..." or an absolute path
        }
        found = folder_text(value);
    }
    return found;
}

Result<std::string> resolve_base_directory(BaseDirectory directory, const PathEnvironment& environment,
                                           std::string_view identifier) {
    switch (directory) {
    case BaseDirectory::Home: return home(environment);
    case BaseDirectory::Cache: return under_home(environment, "XDG_CACHE_HOME", ".cache");
    case BaseDirectory::Config: return under_home(environment, "XDG_CONFIG_HOME", ".config");
    case BaseDirectory::Data:
    // LocalData shares Data's folder.
    case BaseDirectory::LocalData: return under_home(environment, "XDG_DATA_HOME", ".local/share");
    case BaseDirectory::Executable: return under_home(environment, "XDG_BIN_HOME", ".local/bin");
    case BaseDirectory::Font: {
        auto data = under_home(environment, "XDG_DATA_HOME", ".local/share");
        if (!data) return data;
        return path_join({*data, "fonts"});
    }
    case BaseDirectory::Runtime:
        if (auto value = absolute_variable(environment, "XDG_RUNTIME_DIR")) return folder_text(*value);
        // Runtime has no fallback folder, unlike Temp below.
        return make_error("the Runtime directory is unknown: XDG_RUNTIME_DIR is not set");
    case BaseDirectory::Temp:
        if (auto value = absolute_variable(environment, "TMPDIR")) return folder_text(*value);
        return std::string("/tmp");
    case BaseDirectory::Audio: return user_dir(environment, directory, {"XDG_MUSIC_DIR", "Audio"});
    case BaseDirectory::Desktop: return user_dir(environment, directory, {"XDG_DESKTOP_DIR", "Desktop"});
    case BaseDirectory::Document: return user_dir(environment, directory, {"XDG_DOCUMENTS_DIR", "Document"});
    case BaseDirectory::Download: return user_dir(environment, directory, {"XDG_DOWNLOAD_DIR", "Download"});
    case BaseDirectory::Picture: return user_dir(environment, directory, {"XDG_PICTURES_DIR", "Picture"});
    case BaseDirectory::Public: return user_dir(environment, directory, {"XDG_PUBLICSHARE_DIR", "Public"});
    case BaseDirectory::Template: return user_dir(environment, directory, {"XDG_TEMPLATES_DIR", "Template"});
    case BaseDirectory::Video: return user_dir(environment, directory, {"XDG_VIDEOS_DIR", "Video"});
    case BaseDirectory::Resource: {
        auto program = environment.executable_path ? environment.executable_path() : std::nullopt;
        // A missing reader, an unreadable link and a relative path all give this error.
        if (!program || !path_is_absolute(*program)) return make_error("the Resource directory is unknown: the program's own path cannot be read");
        // The answer is the folder holding the program file, such as /opt/app/bin for
        // /opt/app/bin/app.
        return path_dirname(folder_text(*program));
    }
    case BaseDirectory::AppConfig: return app_dir(under_home(environment, "XDG_CONFIG_HOME", ".config"), identifier);
    case BaseDirectory::AppData: return app_dir(under_home(environment, "XDG_DATA_HOME", ".local/share"), identifier);
    case BaseDirectory::AppLocalData: return app_dir(under_home(environment, "XDG_DATA_HOME", ".local/share"), identifier);
    case BaseDirectory::AppCache: return app_dir(under_home(environment, "XDG_CACHE_HOME", ".cache"), identifier);
    case BaseDirectory::AppLog: return app_dir(under_home(environment, "XDG_DATA_HOME", ".local/share"), identifier, "logs");
    }
    // Reached only by a value outside the enumerators, such as a number cast without
    // base_directory_from_number.
    return make_error("unknown base directory");
}

PathEnvironment PathEnvironment::system() {
    PathEnvironment environment;
    environment.variable = [](std::string_view name) -> std::optional<std::string> {
        // getenv gives null for an unset variable, which becomes none; a set but empty value is
        // returned and then rejected by absolute_variable.
        const char* value = std::getenv(std::string(name).c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
    environment.account_home = []() -> std::optional<std::string> {
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf returns -1 when it has no limit to report, and then a 16384-byte buffer is used.
        std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
        passwd entry{};
        passwd* found = nullptr;
        // A failed lookup, an account with no entry, or an entry without a home folder all give
        // none; there is no retry with a larger buffer.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
            return std::nullopt;
        }
        return std::string(found->pw_dir);
    };
    environment.read_file = [](const std::string& path) -> std::optional<std::string> {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    environment.executable_path = []() -> std::optional<std::string> {
        std::vector<char> buffer(PATH_MAX + 1);
        // readlink writes no terminating NUL, so the string is built from the returned length, and
        // one byte of the buffer is left unused.
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
        if (length <= 0) return std::nullopt;
        return std::string(buffer.data(), static_cast<std::size_t>(length));
    };
    environment.current_directory = []() -> std::optional<std::string> {
        std::vector<char> buffer(PATH_MAX + 1);
        // getcwd fails when the path does not fit in the buffer, and that is reported as none.
        if (!getcwd(buffer.data(), buffer.size())) return std::nullopt;
        return std::string(buffer.data());
    };
    return environment;
}

}  // namespace scribane::uskel
