/*
 * Tests the pure path text functions on literal inputs, and the path facility's commands against a
 * fake environment. The fixture builds each facility from lambdas that read its own variables and
 * files maps when called, plus fixed account home, executable and current directories. Tests
 * therefore set the maps before calling make, and the fixture outlives every facility it makes.
 * resolve_directory maps a base directory number from 1 to 23 to a folder, and the other commands
 * wrap the text functions.
 */
#include "uskel/facilities/path_facility.hpp"

#include <gtest/gtest.h>

#include <map>

#include "facility_harness.hpp"
#include "uskel/facilities/path_text.hpp"

namespace scribane::uskel {
namespace {

using testing::call;

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(PathText, Normalize) {
    // An empty path becomes ".", and repeated slashes and "." parts collapse. A trailing slash
    // survives. ".." cancels the name before it. In a relative path with nothing left to cancel it
    // stays; at the root of an absolute path it is dropped, so /../a gives /a.
    const TextCase cases[] = {
        {"", "."}, {".", "."}, {"./", "."}, {"/", "/"}, {"//", "/"}, {"/a//b/./c", "/a/b/c"},
        {"a/b/..", "a"}, {"a/..", "."}, {"a/../", "."}, {"../a/../..", "../.."}, {"/../a", "/a"},
        {"a/b/", "a/b/"}, {"/foo/bar//baz/asdf/quux/..", "/foo/bar/baz/asdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(path_normalize(c.input), c.expected) << c.input;
}

TEST(PathText, DirnameBasenameExtname) {
    // Trailing slashes are ignored before the last part is cut off, so /a/b/ gives /a, and a bare
    // name gives ".".
    const TextCase dirnames[] = {{"", "."}, {"a", "."}, {"/", "/"}, {"/a", "/"}, {"/a/b/", "/a"}, {"/a/b//c", "/a/b"}, {"a/b", "a"}, {"//a", "/"}};
    for (const auto& c : dirnames) EXPECT_EQ(path_dirname(c.input), c.expected) << c.input;
    const TextCase basenames[] = {{"", ""}, {"/", ""}, {"/a/b.md", "b.md"}, {"/a/b/", "b"}, {"b", "b"}};
    for (const auto& c : basenames) EXPECT_EQ(path_basename(c.input), c.expected) << c.input;
    EXPECT_EQ(path_basename("/a/b.md", ".md"), "b");
    // The suffix is stripped only when something remains, so a name that is just .md stays whole.
    EXPECT_EQ(path_basename("/a/.md", ".md"), ".md");  // the suffix is not the whole name
    // The extension starts at the last dot of the last part, after trailing slashes are ignored. A
    // dot that starts the name does not count, so .profile and .. have none while .a.md has .md.
    const TextCase extnames[] = {{"a.md", ".md"}, {"a.", "."}, {"a", ""}, {".profile", ""}, {".a.md", ".md"}, {"..", ""}, {"/x.y/z", ""}, {"d/a.tar.gz/", ".gz"}};
    for (const auto& c : extnames) EXPECT_EQ(path_extname(c.input), c.expected) << c.input;
}

TEST(PathText, JoinAndResolve) {
    EXPECT_EQ(path_join({}), ".");
    // Empty parts are skipped, and an empty result becomes ".".
    EXPECT_EQ(path_join({"", ""}), ".");
    EXPECT_EQ(path_join({"/a", "b", "../c", ""}), "/a/c");
    EXPECT_EQ(path_join({"a", "/b"}), "a/b");  // joining never restarts at an absolute part
    // resolve restarts at the last absolute part and falls back to the given directory only when
    // there is none. ".." cannot climb past the root, and a trailing slash is removed.
    EXPECT_EQ(path_resolve({"a", "/b", "c/"}, "/cwd"), "/b/c");
    EXPECT_EQ(path_resolve({"a", "..", ".."}, "/cwd"), "/");
    EXPECT_EQ(path_resolve({}, "/cwd/x/"), "/cwd/x");
}

class PathFacilityTest : public ::testing::Test {
protected:
    // std::less<> lets find take the string_view name the environment passes without building a
    // string.
    std::map<std::string, std::string, std::less<>> variables{{"HOME", "/home/ann"}};
    std::map<std::string, std::string> files;

    // The identifier is appended to the application folders, directories 13 to 17.
    PathFacility make(std::string identifier = "com.vestrel.scribane") {
        PathEnvironment environment;
        environment.variable = [this](std::string_view name) -> std::optional<std::string> {
            auto found = variables.find(name);
            if (found == variables.end()) return std::nullopt;
            return found->second;
        };
        environment.account_home = [] { return std::optional<std::string>("/home/account"); };
        environment.read_file = [this](const std::string& path) -> std::optional<std::string> {
            auto found = files.find(path);
            if (found == files.end()) return std::nullopt;
            return found->second;
        };
        environment.executable_path = [] { return std::optional<std::string>("/opt/scribane/bin/scribane"); };
        environment.current_directory = [] { return std::optional<std::string>("/work"); };
        return PathFacility(std::move(identifier), std::move(environment));
    }

    // Folds success and failure into one string, prefixing errors with "error: ", so one table of
    // expected strings covers both.
    std::string directory(PathFacility& facility, int number) {
        auto outcome = call(facility, "resolve_directory", "{\"directory\":" + std::to_string(number) + "}");
        return outcome.resolved() ? outcome.data() : "error: " + outcome.error();
    }
};

TEST_F(PathFacilityTest, EveryBaseDirectoryWithDefaults) {
    // The user-dirs file sits under the default config home $HOME/.config, and values may use
    // $HOME. Its lines include an escaped quote, an unknown escape, a relative value and a value
    // that is only the home folder.
    files["/home/ann/.config/user-dirs.dirs"] =
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
        "XDG_DOWNLOAD_DIR=\"$HOME/T\\u00e9l\"\n"
        "XDG_TEMPLATES_DIR=\"$HOME/\"\n"
        "XDG_PUBLICSHARE_DIR=\"/srv/public\"\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
        "XDG_MUSIC_DIR=\"Music\"\n"
        "XDG_PICTURES_DIR=\"$HOME/Images\"\n"
        "XDG_VIDEOS_DIR=\"$HOME/Vid\\\"eos\"\n";
    auto facility = make();
    const std::map<int, std::string> expected = {
        {1, "error: the Audio directory is not set up: no XDG_MUSIC_DIR in /home/ann/.config/user-dirs.dirs"},
        {2, "\"/home/ann/.cache\""}, {3, "\"/home/ann/.config\""}, {4, "\"/home/ann/.local/share\""},
        {5, "\"/home/ann/.local/share\""}, {6, "\"/home/ann/Documents\""}, {7, "\"/home/ann/Tu00e9l\""},
        {8, "\"/home/ann/Images\""}, {9, "\"/srv/public\""}, {10, "\"/home/ann/Vid\\\"eos\""},
        {11, "\"/opt/scribane/bin\""}, {12, "\"/tmp\""},
        {13, "\"/home/ann/.config/com.vestrel.scribane\""}, {14, "\"/home/ann/.local/share/com.vestrel.scribane\""},
        {15, "\"/home/ann/.local/share/com.vestrel.scribane\""}, {16, "\"/home/ann/.cache/com.vestrel.scribane\""},
        {17, "\"/home/ann/.local/share/com.vestrel.scribane/logs\""}, {18, "\"/home/ann/Bureau\""},
        {19, "\"/home/ann/.local/bin\""}, {20, "\"/home/ann/.local/share/fonts\""}, {21, "\"/home/ann\""},
        {22, "error: the Runtime directory is unknown: XDG_RUNTIME_DIR is not set"},
        {23, "error: the Template directory is not set up: XDG_TEMPLATES_DIR names the home folder in /home/ann/.config/user-dirs.dirs"},
    };
    for (const auto& [number, text] : expected) EXPECT_EQ(directory(facility, number), text) << number;
}

TEST_F(PathFacilityTest, XdgVariablesWinAndRelativeOnesAreIgnored) {
    variables["XDG_CONFIG_HOME"] = "/cfg";
    // A relative XDG_CACHE_HOME is ignored in favour of $HOME/.cache, and TMPDIR loses its
    // trailing slash.
    variables["XDG_CACHE_HOME"] = "relative/cache";
    variables["XDG_RUNTIME_DIR"] = "/run/user/1000";
    variables["TMPDIR"] = "/var/tmp/";
    auto facility = make();
    EXPECT_EQ(directory(facility, 3), "\"/cfg\"");
    EXPECT_EQ(directory(facility, 13), "\"/cfg/com.vestrel.scribane\"");
    EXPECT_EQ(directory(facility, 2), "\"/home/ann/.cache\"");
    EXPECT_EQ(directory(facility, 22), "\"/run/user/1000\"");
    EXPECT_EQ(directory(facility, 12), "\"/var/tmp\"");
    // No user-dirs file: only the desktop has a default.
    EXPECT_EQ(directory(facility, 18), "\"/home/ann/Desktop\"");
    // The user-dirs file is looked for under the overriding config home /cfg, and it is absent, so
    // documents have no default.
    EXPECT_EQ(directory(facility, 6), "error: the Document directory is not set up: no XDG_DOCUMENTS_DIR in /cfg/user-dirs.dirs");
}

TEST_F(PathFacilityTest, HomeFallsBackToTheAccount) {
    // With HOME unset, directory 21 comes from account_home.
    variables.clear();
    auto facility = make();
    EXPECT_EQ(directory(facility, 21), "\"/home/account\"");
}

TEST_F(PathFacilityTest, ResourcePathsStayInside) {
    auto facility = make();
    // The path is joined under the base directory and must stay inside it once normalised.
    // x/../../etc climbs one level out and is refused, and an absolute path is refused outright.
    EXPECT_EQ(call(facility, "resolve_directory", R"({"directory":11,"path":"icons/a.png"})").data(), "\"/opt/scribane/bin/icons/a.png\"");
    EXPECT_EQ(call(facility, "resolve_directory", R"({"directory":11,"path":"x/../../etc"})").error(),
              "invalid args `path` for command `resolve_directory`: path must stay inside the base directory");
    EXPECT_EQ(call(facility, "resolve_directory", R"({"directory":11,"path":"/etc"})").error(),
              "invalid args `path` for command `resolve_directory`: path must be relative to the base directory");
}

TEST_F(PathFacilityTest, BadIdentifierAndDirectoryNumbers) {
    // An identifier containing ".." cannot name a folder, so an application directory such as 14
    // fails.
    auto facility = make("../evil");
    EXPECT_EQ(directory(facility, 14), "error: the application identifier \"../evil\" cannot name a folder");
    // Valid numbers run from 1 to 23, so 0 and 24 both fail. A string is a type error, and a
    // missing key has its own message.
    EXPECT_EQ(directory(facility, 0), "error: invalid args `directory` for command `resolve_directory`: unknown base directory 0, expected a number from 1 to 23");
    EXPECT_EQ(directory(facility, 24), "error: invalid args `directory` for command `resolve_directory`: unknown base directory 24, expected a number from 1 to 23");
    EXPECT_EQ(call(facility, "resolve_directory", R"({"directory":"Home"})").error(),
              "invalid args `directory` for command `resolve_directory`: invalid type: string, expected u32");
    EXPECT_EQ(call(facility, "resolve_directory", "{}").error(),
              "invalid args `directory` for command `resolve_directory`: command resolve_directory missing required key directory");
}

TEST_F(PathFacilityTest, TextCommands) {
    auto facility = make();
    struct Row {
        const char* command;
        const char* payload;
        const char* reply;
    };
    const Row rows[] = {
        {"join", R"({"paths":["a","b/../c"]})", "\"a/c\""},
        {"resolve", R"({"paths":["a","b"]})", "\"/work/a/b\""},
        {"resolve", R"({"paths":["/x","y"]})", "\"/x/y\""},
        {"normalize", R"({"path":"/a/./b/"})", "\"/a/b/\""},
        {"dirname", R"({"path":"/a/b.md"})", "\"/a\""},
        {"extname", R"({"path":"/a/b.md"})", "\".md\""},
        {"basename", R"({"path":"/a/b.md"})", "\"b.md\""},
        {"basename", R"({"path":"/a/b.md","ext":".md"})", "\"b\""},
        {"basename", R"({"path":"/a/b.md","ext":null})", "\"b.md\""},
        {"is_absolute", R"({"path":"/a"})", "true"},
        {"is_absolute", R"({"path":"a"})", "false"},
    };
    for (const auto& row : rows) {
        auto outcome = call(facility, row.command, row.payload);
        ASSERT_TRUE(outcome.resolved()) << row.command << " " << outcome.error();
        EXPECT_EQ(outcome.data(), row.reply) << row.command << " " << row.payload;
    }
}

TEST_F(PathFacilityTest, ArgumentErrorsAndUnknownCommands) {
    auto facility = make();
    EXPECT_EQ(call(facility, "join", R"({"paths":["a",3]})").error(),
              "invalid args `paths.1` for command `join`: invalid type: integer `3`, expected a string");
    EXPECT_EQ(call(facility, "dirname", R"({"path":null})").error(),
              "invalid args `path` for command `dirname`: invalid type: null, expected a string");
    // A Raw payload carries bytes with no keys, so a keyed argument cannot be read from it.
    EXPECT_EQ(call(facility, "basename", "abc", std::make_shared<testing::FakeWebview>(), InvokePayload::Kind::Raw).error(),
              "invalid args `path` for command `basename`: command basename expected a value for key path but the IPC call used a bytes payload");
    // Text that is not JSON is reported as a missing key, not as a parse error.
    EXPECT_EQ(call(facility, "extname", "not json").error(),
              "invalid args `path` for command `extname`: command extname missing required key path");
    // An unknown command is neither handled nor answered.
    auto unknown = call(facility, "sep", "{}");
    EXPECT_FALSE(unknown.handled);
    EXPECT_FALSE(unknown.response.has_value());
}

}  // namespace
}  // namespace scribane::uskel
