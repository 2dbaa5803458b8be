// The GTK save and open dialogs as the user sees them: their titles (needs a display: CTest runs
// them under Xvfb). Each dialog is read and cancelled from inside its own nested main loop.
#ifdef SCRIBANE_HAVE_USKEL_GTK

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "uskel/gtk/gtk_dialogs.hpp"

namespace scribane::uskel {
namespace {

class GtkFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    }

    // The title of the dialog that the back-end shows for `request`, which is then cancelled.
    static std::string shown_title(bool saving, FileDialogRequest request) {
        struct Seen {
            std::string title = "(no dialog)";
            bool found = false;
        } seen;
        // A 20 ms timer runs inside the dialog's nested main loop: it finds the visible file
        // chooser, records its title and cancels it, and polls again until one appears, then
        // removes itself.
        const guint timer = g_timeout_add(
            20,
            +[](gpointer data) -> gboolean {
                auto& state = *static_cast<Seen*>(data);
                GList* windows = gtk_window_list_toplevels();
                // Stops at the first visible chooser; hidden ones are passed over.
                for (GList* at = windows; at != nullptr && !state.found; at = at->next) {
                    if (GTK_IS_FILE_CHOOSER_DIALOG(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data))) {
                        const gchar* shown = gtk_window_get_title(GTK_WINDOW(at->data));
                        // A null title is recorded as "(null)" so it cannot be mistaken for an
                        // empty one.
                        state.title = shown != nullptr ? shown : "(null)";
                        state.found = true;
                        gtk_dialog_response(GTK_DIALOG(at->data), GTK_RESPONSE_CANCEL);
                    }
                }
                g_list_free(windows);
                return state.found ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
            },
            &seen);
        const auto backend = gtk::make_gtk_dialog_backend();
        const std::optional<PickedPath> picked =
            saving ? backend->show_save_dialog(std::move(request)) : backend->show_open_dialog(std::move(request));
        // A cancelled dialog yields no path.
        EXPECT_FALSE(picked.has_value());
        // If no dialog was seen, the timer is still installed and points at seen, so it is removed
        // before seen goes out of scope.
        if (!seen.found) {
            g_source_remove(timer);
        }
        return seen.title;
    }

    static FileDialogRequest titled(std::optional<std::string> title) {
        FileDialogRequest request;
        // A filter is always set, so the titles are checked on dialogs that carry one.
        request.filters.push_back({"Document Markdown", {"md"}});
        request.title = std::move(title);
        return request;
    }
};

TEST_F(GtkFileDialogTest, TitlesAreTheSystemsOwnUnlessThePageGivesOne) {
    struct Case {
        bool saving;
        std::optional<std::string> title;
        const char* shown;
    };
    // Without a title the toolkit's own words appear; a given title, even an empty one, replaces
    // them.
    const Case cases[] = {
        {true, std::nullopt, "Save As"},
        {false, std::nullopt, "Open"},
        {true, "Exporter la note", "Exporter la note"},
        {false, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown_title(c.saving, titled(c.title)), c.shown) << (c.saving ? "save " : "open ") << c.title.value_or("-");
    }
}

TEST_F(GtkFileDialogTest, TitlesComeInTheUsersLanguage) {
    // A French locale, compiled for this test alone; GTK's catalogue supplies the words.
    const std::string folder = (std::filesystem::temp_directory_path() / ("scribane-locale-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    // localedef writes the French locale into the folder; its output is discarded and only its
    // exit status is used.
    const std::string command = "localedef -i fr_FR -f UTF-8 '" + folder + "/fr_FR.UTF-8' >/dev/null 2>&1";
    const int built = std::system(command.c_str());
    // The current locale name is copied now, because the text setlocale returns may change on its
    // next call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ::setenv("LOCPATH", folder.c_str(), 1);
    // LOCPATH points glibc at the compiled locale, so setlocale can succeed without system locales
    // installed.
    const bool french = built == 0 && std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
    std::string save_title;
    std::string open_title;
    if (french) {
        save_title = shown_title(true, titled(std::nullopt));
        open_title = shown_title(false, titled(std::nullopt));
    }
    // The locale and LOCPATH are restored and the folder removed before any skip or check, so
    // later tests run in the previous locale.
    std::setlocale(LC_ALL, previous.c_str());
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
    if (!french) GTEST_SKIP() << "cannot compile a French locale here (the locales package is missing)";
    EXPECT_EQ(save_title, "Enregistrer sous");
    EXPECT_EQ(open_title, "Ouvrir");
}

}  // namespace
}  // namespace scribane::uskel

#endif  // SCRIBANE_HAVE_USKEL_GTK
