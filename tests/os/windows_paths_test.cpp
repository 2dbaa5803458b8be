/*
 * Checks the Windows path helpers. path_parent finds a path's parent by Windows prefix rules.
 * system_path_form decides whether a UTF-16 path, passed with its terminating NUL, can go to the
 * system as given or must first be made absolute. extended_length_form adds the long-path prefix
 * to an absolute path.
 */
#include "os/windows_paths.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace scribane::os::windows {
namespace {

// An empty parent means the path has no parent: it is empty, or it is a root such as a drive root,
// a share root or a device name.
struct ParentCase {
    const char* path;
    std::optional<std::string> parent;
};

// Traced examples: repeated separators are dropped only where the last name is cut, so
// "C:\\Docs\\\note.md" gives "C:\\Docs". A trailing "." is skipped, so "C:\Docs\." climbs to
// "C:\". A bare "\\server" is a root followed by a name. Under "\\?\" only '\' separates and "."
// is an ordinary name, so "\\?\C:\a/b" gives "\\?\C:\".
const ParentCase parent_cases[] = {
    // drives
    {R"(C:\Docs\note.md)", R"(C:\Docs)"},
    {R"(C:\note.md)", R"(C:\)"},
    {R"(C:note.md)", "C:"},
    {R"(C:\Docs\)", R"(C:\)"},
    {R"(C:\Docs\.)", R"(C:\)"},
    {R"(C:\\Docs\\\note.md)", R"(C:\\Docs)"},
    {"C:/Docs/note.md", "C:/Docs"},
    {"C:", std::nullopt},
    {R"(C:\)", std::nullopt},
    {"C:/", std::nullopt},
    {"C:./x", "C:."},
    // relative
    {"Docs/note.md", "Docs"},
    {R"(..\note.md)", ".."},
    {"note.md", ""},
    {"..", ""},
    {".", ""},
    {"./note.md", "."},
    {"a/./b", "a"},
    {"a/.", ""},
    {"", std::nullopt},
    // rooted without a drive
    {R"(\)", std::nullopt},
    {"/", std::nullopt},
    {R"(\\\)", std::nullopt},
    {R"(\note.md)", R"(\)"},
    // network shares
    {R"(\\server\share)", std::nullopt},
    {R"(\\server\share\)", std::nullopt},
    {R"(\\server\share\note.md)", R"(\\server\share\)"},
    {R"(\\server\share\Docs\note.md)", R"(\\server\share\Docs)"},
    {"//server/share/Docs/note.md", "//server/share/Docs"},
    {R"(\\server)", R"(\)"},  // no share: a root and a name
    // device prefix
    {R"(\\.\COM1)", std::nullopt},
    {R"(\\.\C:\Docs\note.md)", R"(\\.\C:\Docs)"},
    {R"(\\.\C:\note.md)", R"(\\.\C:\)"},
    // extended-length prefix: only "\" separates, "." is a name
    {R"(\\?\C:\Docs\note.md)", R"(\\?\C:\Docs)"},
    {R"(\\?\C:\note.md)", R"(\\?\C:\)"},
    {R"(\\?\C:\)", std::nullopt},
    {R"(\\?\C:)", std::nullopt},
    {R"(\\?\C:\Docs\.)", R"(\\?\C:\Docs)"},
    {R"(\\?\C:\a/b)", R"(\\?\C:\)"},
    {R"(\\?\UNC\server\share)", std::nullopt},
    {R"(\\?\UNC\server\share\note.md)", R"(\\?\UNC\server\share\)"},
    {R"(\\?\Volume{x}\Docs\note.md)", R"(\\?\Volume{x}\Docs)"},
    {R"(\\?\Volume{x}\)", std::nullopt},
};

TEST(WindowsPathParent, FollowsTheWindowsRules) {
    for (const auto& c : parent_cases) {
        const auto parent = path_parent(c.path);
        if (c.parent) {
            ASSERT_TRUE(parent.has_value()) << c.path;
            EXPECT_EQ(*parent, *c.parent) << c.path;
        } else {
            // value_or("?") keeps the message readable when the check passes and there is no value
            // to print.
            EXPECT_FALSE(parent.has_value()) << c.path << " gave " << std::string(parent.value_or("?"));
        }
    }
}

// The path is "C:\" followed by 5000 "a\" segments. Each call removes one segment and ignores the
// trailing separator. The loop therefore visits the paths with 5000 down to 0 segments, which is
// 5001 paths. It stops when "C:\" has no parent.
TEST(WindowsPathParent, ClimbsToTheRootOfALongPath) {
    std::string path = R"(C:\)";
    for (int i = 0; i < 5000; ++i) {
        path += "a\\";
    }
    int steps = 0;
    for (std::optional<std::string_view> p = path; p && !p->empty(); p = path_parent(*p)) {
        ++steps;
    }
    EXPECT_EQ(steps, 5001);
}

struct FormCase {
    // The test appends the NUL itself, because system_path_form takes the buffer including its
    // terminator.
    std::u16string path;  // without its NUL
    SystemPathForm form;
};

TEST(SystemPathForm, KeepsShortDrivePathsSharesAndLongForms) {
    const FormCase cases[] = {
        {u"", SystemPathForm::AsGiven},
        {u"C:", SystemPathForm::AsGiven},
        {uR"(C:\Docs\note.md)", SystemPathForm::AsGiven},
        {u"C:/Docs/note.md", SystemPathForm::AsGiven},
        {uR"(C:\a\..\b)", SystemPathForm::AsGiven},
        {uR"(\\server\share\x)", SystemPathForm::AsGiven},
        {u"//server/share/x", SystemPathForm::AsGiven},
        {uR"(\\.\COM1)", SystemPathForm::AsGiven},
        {uR"(\\?\C:\x)", SystemPathForm::AsGiven},
        {uR"(\??\C:\x)", SystemPathForm::AsGiven},
        {u"note.md", SystemPathForm::MakeAbsolute},
        {u"Docs/note.md", SystemPathForm::MakeAbsolute},
        {u"C:note.md", SystemPathForm::MakeAbsolute},
        {uR"(\Docs\note.md)", SystemPathForm::MakeAbsolute},
        {u"/Docs/note.md", SystemPathForm::MakeAbsolute},
        {u"//?/C:/x", SystemPathForm::AsGiven},  // two separators: a share as far as this rule goes
    };
    for (const auto& c : cases) {
        std::u16string with_nul = c.path;
        with_nul.push_back(u'\0');
        EXPECT_EQ(system_path_form(with_nul), c.form) << std::string(c.path.begin(), c.path.end());
    }
}

// A short drive path is kept as given, and the test pins the length where that stops.
TEST(SystemPathForm, CountsTheTerminatingNulInThe248UnitLimit) {
    // 246 units + NUL = 247: short. 247 units + NUL = 248: long.
    const std::u16string base = uR"(C:\)";
    // The base is 3 units, so 243 'a's make 246 units, and with the NUL that is 247.
    std::u16string short_path = base + std::u16string(246 - base.size(), u'a');
    short_path.push_back(u'\0');
    EXPECT_EQ(short_path.size(), 247u);
    EXPECT_EQ(system_path_form(short_path), SystemPathForm::AsGiven);

    // Here 244 'a's make 247 units, and with the NUL that is 248, which reaches the limit.
    std::u16string long_path = base + std::u16string(247 - base.size(), u'a');
    long_path.push_back(u'\0');
    EXPECT_EQ(long_path.size(), 248u);
    EXPECT_EQ(system_path_form(long_path), SystemPathForm::MakeAbsolute);

    std::u16string long_share = uR"(\\server\share\)" + std::u16string(300, u'a');
    long_share.push_back(u'\0');
    // Once long, a share path also needs rewriting, unlike its short form.
    EXPECT_EQ(system_path_form(long_share), SystemPathForm::MakeAbsolute);

    std::u16string long_extended = uR"(\\?\C:\)" + std::u16string(300, u'a');
    long_extended.push_back(u'\0');
    // A path that already has the extended prefix stays as given at any length.
    EXPECT_EQ(system_path_form(long_extended), SystemPathForm::AsGiven);
}

TEST(ExtendedLengthForm, GivesEachKindOfAbsolutePathItsPrefix) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {uR"(C:\Docs\note.md)", uR"(\\?\C:\Docs\note.md)"},
        {uR"(\\.\C:\note.md)", uR"(\\?\C:\note.md)"},
        {uR"(\\?\C:\note.md)", uR"(\\?\C:\note.md)"},
        {uR"(\??\C:\note.md)", uR"(\??\C:\note.md)"},
        {uR"(\\server\share\note.md)", uR"(\\?\UNC\server\share\note.md)"},
        {u"relative", u"relative"},
    };
    for (const auto& [absolute, extended] : cases) {
        EXPECT_EQ(extended_length_form(absolute), extended) << std::string(absolute.begin(), absolute.end());
    }
}

}  // namespace
}  // namespace scribane::os::windows
