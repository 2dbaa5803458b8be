// The toolkit side: decoding real PNG and ICO bytes (no display needed), and menus built from the
// model (needs a display: CTest runs them under Xvfb).
#ifdef SCRIBANE_HAVE_FACILITIES_GTK

#include <gtest/gtest.h>

#include "uskel/facilities/gtk/gtk_menu_presenter.hpp"
#include "uskel/facilities/gtk/gtk_window_queries.hpp"
#include "uskel/facilities/gtk/pixbuf_image_decoder.hpp"
#include "uskel/facilities/window_facility.hpp"

#include "facility_harness.hpp"

namespace scribane::uskel {
namespace {

// A 3x2 image with distinct pixels, encoded by gdk-pixbuf itself as `format`.
std::string encoded(const char* format, RgbaImage& pixels) {
    // Six pixels of four RGBA bytes each, all different, with alpha 0x80 on the last, so the round
    // trip also checks the alpha channel.
    std::string rgba;
    for (int i = 0; i < 6; ++i) rgba += std::string{static_cast<char>(i * 40), static_cast<char>(255 - i * 40), static_cast<char>(i), static_cast<char>(i == 5 ? 0x80 : 0xff)};
    // pixels receives exactly the image that is saved, so the caller can compare decoded bytes
    // with it; value() relies on make accepting 24 bytes for a 3x2 image.
    pixels = RgbaImage::make(rgba, 3, 2).value();
    const gtk::GObjectPtr<GdkPixbuf> pixbuf = gtk::pixbuf_from(pixels);
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    // gdk-pixbuf allocates buffer and may set error; each is freed on its own path below.
    const gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, format, &error, nullptr);
    if (!saved) {
        ADD_FAILURE() << (error ? error->message : "save failed");
        if (error) g_error_free(error);
        // ADD_FAILURE marks the test failed but lets the caller go on with empty bytes.
        return {};
    }
    std::string bytes(buffer, size);
    g_free(buffer);
    return bytes;
}

TEST(PixbufImageDecoder, DecodesPngAndIco) {
    // Both formats go through the same decode_image and must return the 3x2 RGBA bytes unchanged.
    for (const char* format : {"png", "ico"}) {
        RgbaImage expected;
        const std::string bytes = encoded(format, expected);
        auto decoded = gtk::decode_image(bytes);
        ASSERT_TRUE(decoded.ok()) << format << ": " << decoded.error().message;
        EXPECT_EQ(decoded->width, 3u) << format;
        EXPECT_EQ(decoded->height, 2u) << format;
        EXPECT_EQ(decoded->rgba, expected.rgba) << format;
    }
}

TEST(PixbufImageDecoder, RejectsOtherBytes) {
    // Empty bytes, plain text, and an 8-byte PNG header with no image after it must all fail.
    for (const std::string& bytes : {std::string(), std::string("not an image at all"), std::string("\x89PNG\r\n\x1a\n", 8)}) {
        auto decoded = gtk::decode_image(bytes);
        ASSERT_FALSE(decoded.ok());
        EXPECT_TRUE(decoded.error().message.starts_with("cannot decode the image: ")) << decoded.error().message;
    }
}

TEST(PixbufImageDecoder, ServesTheImageFacility) {
    auto table = std::make_shared<ResourceTable>();
    // The image source gets the GTK decoder, so from_bytes decodes through gdk-pixbuf.
    ImageFacility images(std::make_shared<ImageSource>(table, gtk::decode_image));
    RgbaImage expected;
    const std::string png = encoded("png", expected);
    // The bytes go as a JSON array of numbers from 0 to 255; the cast to unsigned char keeps bytes
    // above 127 from becoming negative, and the trailing comma is replaced by the closing bracket.
    std::string list = "[";
    for (const char byte : png) list += std::to_string(static_cast<unsigned char>(byte)) + ",";
    list.back() = ']';
    // The first resource in the new table gets rid 1, which size then reads back.
    EXPECT_EQ(testing::call(images, "from_bytes", "{\"bytes\":" + list + "}").data(), "1");
    EXPECT_EQ(testing::call(images, "size", R"({"rid":1})").data(), R"({"width":3,"height":2})");
}

class GtkMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // gtk_init_check fails without a display, so the test is skipped rather than failing.
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    }
};

TEST_F(GtkMenuTest, BuildsWidgetsFromTheModelAndReportsChoices) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* webview = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), webview);
    auto presenter = std::make_shared<gtk::GtkMenuPresenter>("main", GTK_WINDOW(window), WEBKIT_WEB_VIEW(webview));
    auto sink = std::make_shared<testing::RecordingSink>();
    auto table = std::make_shared<ResourceTable>();
    auto menus = std::make_shared<MenuFacility>(std::make_shared<ImageSource>(table, gtk::decode_image), sink, presenter);
    // Widget activation is routed back to the facility; the lambda keeps menus alive through its
    // shared pointer.
    presenter->set_activate([menus](const std::shared_ptr<MenuEntry>& entry) { menus->activate(*entry); });

    // A File submenu holding Save, a separator and Hide, followed by a checked Wrap item.
    auto made = testing::call(*menus, "new", R"({"kind":"Menu","handler":"__CHANNEL__:9","options":{"items":[
        {"text":"_File","items":[{"id":"save","text":"Save","accelerator":"Ctrl+S"},{"item":"Separator"},{"item":"Hide"}]},
        {"id":"wrap","text":"Wrap","checked":true}]}})");
    ASSERT_TRUE(made.resolved()) << made.error();
    ASSERT_TRUE(testing::call(*menus, "set_as_window_menu", R"({"rid":1})").resolved());

    // The window now holds a box: the bar above the web view.
    GtkWidget* box = gtk_bin_get_child(GTK_BIN(window));
    ASSERT_TRUE(GTK_IS_BOX(box));
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    ASSERT_EQ(g_list_length(children), 2u);
    GtkWidget* bar = GTK_WIDGET(children->data);
    EXPECT_TRUE(GTK_IS_MENU_BAR(bar));
    g_list_free(children);

    GList* top = gtk_container_get_children(GTK_CONTAINER(bar));
    ASSERT_EQ(g_list_length(top), 2u);
    GtkWidget* file = GTK_WIDGET(top->data);
    GtkWidget* wrap = GTK_WIDGET(top->next->data);
    EXPECT_TRUE(GTK_IS_CHECK_MENU_ITEM(wrap));
    EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(wrap)));
    GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(file));
    ASSERT_NE(submenu, nullptr);
    GList* items = gtk_container_get_children(GTK_CONTAINER(submenu));
    EXPECT_EQ(g_list_length(items), 2u);  // "Hide" exists on macOS only
    // Activating the first child, Save, must send one choice report through the sink.
    gtk_menu_item_activate(GTK_MENU_ITEM(items->data));
    g_list_free(items);
    g_list_free(top);

    ASSERT_EQ(sink->scripts.size(), 1u);
    // The report carries index 0 and the item's id as the message.
    EXPECT_EQ(testing::callback_value(sink->scripts[0].second), R"({"index":0,"message":"save"})");

    // Changes rebuild the bar; the popup opens over the web view.
    ASSERT_TRUE(testing::call(*menus, "set_text", R"({"rid":6,"kind":"Check","text":"Soft wrap"})").resolved());
    gtk_widget_show_all(window);
    // A popup at a logical point inside the shown web view.
    auto popup = testing::call(*menus, "popup", R"({"rid":2,"kind":"Submenu","at":{"Logical":{"x":5,"y":5}}})");
    EXPECT_TRUE(popup.resolved()) << popup.error();
    // The presenter is released while the window and web view it was given still exist.
    presenter.reset();
    gtk_widget_destroy(window);
}

TEST_F(GtkMenuTest, WindowQueriesAgreeWithTheWindow) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* webview = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), webview);
    gtk_window_set_title(GTK_WINDOW(window), "Scribane \xe2\x80\x94 Vestrel");
    gtk_window_set_default_size(GTK_WINDOW(window), 320, 240);
    gtk_widget_show_all(window);
    while (gtk_events_pending()) gtk_main_iteration();
    auto queries = std::make_shared<gtk::GtkWindowQueries>("main", GTK_WINDOW(window), "main", WEBKIT_WEB_VIEW(webview), gtk::Devtools::Refused);
    WindowFacility windows(queries);
    WebviewFacility webviews(queries);
    EXPECT_EQ(testing::call(windows, "title", "{}").data(), "\"Scribane \xe2\x80\x94 Vestrel\"");
    const int scale = gtk_widget_get_scale_factor(window);
    // inner_size is expected in physical pixels, the GDK window size times the scale factor; a
    // width of 320 at scale 2 gives 640.
    const std::string size = "{\"width\":" + std::to_string(gdk_window_get_width(gtk_widget_get_window(window)) * scale) +
                             ",\"height\":" + std::to_string(gdk_window_get_height(gtk_widget_get_window(window)) * scale) + "}";
    EXPECT_EQ(testing::call(windows, "inner_size", "{}").data(), size);
    EXPECT_EQ(testing::call(windows, "is_visible", "{}").data(), "true");
    EXPECT_EQ(testing::call(windows, "is_resizable", "{}").data(), "true");
    // Only the start is checked, because the monitors depend on the display.
    EXPECT_TRUE(testing::call(windows, "available_monitors", "{}").data().starts_with("[{\"name\":"));
    EXPECT_EQ(testing::call(webviews, "get_all_webviews", "{}").data(), R"([{"label":"main","windowLabel":"main"}])");
    EXPECT_TRUE(testing::call(webviews, "webview_size", "{}").resolved());
    // The queries were built with Devtools::Refused, and the toggle still resolves to null.
    EXPECT_EQ(testing::call(webviews, "internal_toggle_devtools", "{}").data(), "null");
    // The queries are released before the window they point at is destroyed.
    queries.reset();
    gtk_widget_destroy(window);
}

}  // namespace
}  // namespace scribane::uskel

#endif
