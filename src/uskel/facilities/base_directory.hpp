#pragma once
// The well-known folders a page may ask for, numbered as the page's BaseDirectory enumeration,
// and where they are on a freedesktop (XDG) system:
//
//   Home          $HOME, else the account's home folder
//   Cache         $XDG_CACHE_HOME, else ~/.cache           (relative XDG values are ignored)
//   Config        $XDG_CONFIG_HOME, else ~/.config
//   Data          $XDG_DATA_HOME, else ~/.local/share;  LocalData: the same folder
//   Executable    $XDG_BIN_HOME, else ~/.local/bin
//   Font          {Data}/fonts
//   Runtime       $XDG_RUNTIME_DIR (no default)
//   Temp          $TMPDIR, else /tmp
//   Audio, Desktop, Document, Download, Picture, Public, Template, Video
//                 the XDG_*_DIR entries of {Config}/user-dirs.dirs ("$HOME/..." or absolute);
//                 an entry naming the home folder itself means "not set up"; Desktop alone
//                 falls back to ~/Desktop
//   Resource      the folder of the running program
//   AppConfig, AppData, AppLocalData, AppCache   {Config|Data|LocalData|Cache}/{identifier}
//   AppLog        {Data}/{identifier}/logs

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace scribane::uskel {

enum class BaseDirectory : std::uint32_t {
    Audio = 1, Cache, Config, Data, LocalData, Document, Download, Picture, Public, Video, Resource, Temp,
    AppConfig, AppData, AppLocalData, AppCache, AppLog, Desktop, Executable, Font, Home, Runtime, Template,
};
inline constexpr std::uint32_t base_directory_count = 23;

[[nodiscard]] std::optional<BaseDirectory> base_directory_from_number(std::uint32_t number) noexcept;
[[nodiscard]] std::string_view base_directory_name(BaseDirectory directory) noexcept;

// What the folders are found from; every reader may fail with none.
struct PathEnvironment {
    std::function<std::optional<std::string>(std::string_view name)> variable;
    std::function<std::optional<std::string>()> account_home;
    std::function<std::optional<std::string>(const std::string& path)> read_file;
    std::function<std::optional<std::string>()> executable_path;
    std::function<std::optional<std::string>()> current_directory;

    // The running process's own environment, account, files and program path.
    [[nodiscard]] static PathEnvironment system();
};

[[nodiscard]] Result<std::string> resolve_base_directory(BaseDirectory directory, const PathEnvironment& environment,
                                                         std::string_view app_identifier);

// The value of `key` in a user-dirs.dirs text, with "$HOME" expanded; none when absent or not
// usable (a relative path).
[[nodiscard]] std::optional<std::string> user_dirs_entry(std::string_view text, std::string_view key,
                                                         std::string_view home);

}  // namespace scribane::uskel
