/*
 * Checks the pure planning step behind the Windows file dialog. file_type_pattern turns a filter's
 * extensions into a pattern string. plan_dialog_setup maps a DialogRequest onto a DialogSetup:
 * file types, default extension, name, folder and title. No dialog is shown, so these run on any
 * platform.
 */
#include "os/windows_file_dialog.hpp"

#include <gtest/gtest.h>

namespace scribane::os {
namespace {

// Each extension becomes "*.ext", and the pieces are joined with ';'.
TEST(FileTypePattern, JoinsExtensionsWithSemicolons) {
    EXPECT_EQ(file_type_pattern({"md"}), "*.md");
    EXPECT_EQ(file_type_pattern({"md", "markdown", "txt"}), "*.md;*.markdown;*.txt");
    // An empty extension list gives an empty pattern, not "*.".
    EXPECT_EQ(file_type_pattern({}), "");
}

TEST(DialogSetup, TheDocumentRequestGivesOneMarkdownTypeAndTheName) {
    DialogRequest request;
    request.file_name = "notes";
    request.filters.push_back({"Document Markdown", {"md"}});
    const DialogSetup setup = plan_dialog_setup(request);
    EXPECT_EQ(setup.default_extension, "md");
    ASSERT_EQ(setup.file_types.size(), 1u);
    EXPECT_EQ(setup.file_types[0], (DialogFileType{"Document Markdown", "*.md"}));
    EXPECT_EQ(setup.file_name, "notes");
    // Folder and title stay unset when the request leaves them unset.
    EXPECT_FALSE(setup.folder.has_value());
    EXPECT_FALSE(setup.title.has_value());
}

// The default extension is taken only from the first filter's first extension. An empty first
// filter therefore leaves it unset even though a later filter has "txt". Every filter still
// becomes a file type, and an empty one gets an empty pattern.
TEST(DialogSetup, DefaultExtensionComesFromTheFirstFilterOnly) {
    DialogRequest request;
    request.filters.push_back({"Nothing", {}});
    request.filters.push_back({"Text", {"txt"}});
    const DialogSetup setup = plan_dialog_setup(request);
    EXPECT_FALSE(setup.default_extension.has_value());
    ASSERT_EQ(setup.file_types.size(), 2u);
    EXPECT_EQ(setup.file_types[0], (DialogFileType{"Nothing", ""}));
    EXPECT_EQ(setup.file_types[1], (DialogFileType{"Text", "*.txt"}));
}

// With no filters the plan falls back to a single all-files entry, while folder and title pass
// through unchanged.
TEST(DialogSetup, NoFiltersGiveOneEntryForAllFiles) {
    DialogRequest request;
    request.folder = "C:\\Docs";
    request.title = "Pick";
    request.file_name = "";
    const DialogSetup setup = plan_dialog_setup(request);
    EXPECT_FALSE(setup.default_extension.has_value());
    ASSERT_EQ(setup.file_types.size(), 1u);
    EXPECT_EQ(setup.file_types[0], (DialogFileType{all_files_type_name, all_files_pattern}));
    EXPECT_EQ(setup.folder, "C:\\Docs");
    EXPECT_EQ(setup.title, "Pick");
    EXPECT_EQ(setup.file_name, "");  // an empty name is still set
}

}  // namespace
}  // namespace scribane::os
