/*
 * Tests the menu facility and its accelerator parser by sending JSON commands through the
 * harness's call and checking the JSON replies, the exact error texts and the side effects. Each
 * fixture owns a resource table, a sink that records scripts sent back to the page and a fake
 * presenter. The facility shares that table through an image source. The table hands out resource
 * ids 1, 2, 3 in creation order, so the tests hard-code those ids. Choosing an item goes through
 * activate, which the tests call directly before reading what reached the sink.
 */
#include "uskel/facilities/menu_facility.hpp"

#include <gtest/gtest.h>

#include "facility_harness.hpp"
#include "uskel/facilities/accelerator.hpp"

namespace scribane::uskel {
namespace {

using testing::call;
using testing::callback_id;
using testing::callback_value;
using testing::RecordingSink;

// Each good row pairs a text with the modifier bits and key name parse must give. Aliases such as
// CmdOrCtrl, CommandOrControl and Option fold into Ctrl or Alt, and modifiers match in any letter
// case. Keys are renamed: a final "+" becomes plus, ArrowUp becomes Up and PageDown becomes
// Page_Down.
TEST(Accelerator, Grammar) {
    struct Row {
        const char* text;
        std::uint8_t modifiers;
        const char* key;
    };
    const Row good[] = {
        {"CmdOrCtrl+S", Accelerator::Ctrl, "s"}, {"ctrl+shift+z", Accelerator::Ctrl | Accelerator::Shift, "z"},
        {"Alt+F4", Accelerator::Alt, "F4"}, {"Super+Space", Accelerator::Super, "space"}, {"F24", 0, "F24"},
        {"Ctrl++", Accelerator::Ctrl, "plus"}, {"Ctrl+-", Accelerator::Ctrl, "minus"}, {"Shift+PageDown", Accelerator::Shift, "Page_Down"},
        {"CommandOrControl+ArrowUp", Accelerator::Ctrl, "Up"}, {"Option+/", Accelerator::Alt, "slash"}, {"7", 0, "7"},
    };
    // ASSERT rather than EXPECT, so a failed parse stops before the two checks below dereference
    // the empty result with ->.
    for (const auto& row : good) {
        auto parsed = Accelerator::parse(row.text);
        ASSERT_TRUE(parsed.ok()) << row.text << ": " << parsed.error().message;
        EXPECT_EQ(parsed->modifiers, row.modifiers) << row.text;
        EXPECT_EQ(parsed->key, row.key) << row.text;
    }
    // Each bad row pairs the text with its exact message. Only F1 to F24 are keys, so F0, F25 and
    // a number too large for any integer are all reported as unknown keys.
    const std::pair<const char*, const char*> bad[] = {
        {"", "invalid accelerator \"\": it is empty"},
        {"Ctrl+", "invalid accelerator \"Ctrl+\": a key is missing"},
        {"Ctrl+Shift", "invalid accelerator \"Ctrl+Shift\": a key is missing after the modifiers"},
        {"Hyper+A", "invalid accelerator \"Hyper+A\": unknown modifier \"Hyper\""},
        {"A+Ctrl", "invalid accelerator \"A+Ctrl\": the key must come last"},
        {"Ctrl+Ctrl+A", "invalid accelerator \"Ctrl+Ctrl+A\": the modifier \"Ctrl\" repeats"},
        {"Ctrl+F25", "invalid accelerator \"Ctrl+F25\": unknown key \"F25\""},
        {"Ctrl+F0", "invalid accelerator \"Ctrl+F0\": unknown key \"F0\""},
        {"Ctrl+F99999999999999999999", "invalid accelerator \"Ctrl+F99999999999999999999\": unknown key \"F99999999999999999999\""},
    };
    for (const auto& [text, error] : bad) {
        auto parsed = Accelerator::parse(text);
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_EQ(parsed.error().message, error);
    }
}

// Records what would be shown.
class FakePresenter final : public MenuPresenter {
public:
    // Keeps each popup's menu, window and position as received, so tests can read what the
    // facility passed on; this fake never fails.
    Status popup(const std::shared_ptr<MenuEntry>& menu, std::string_view window, std::optional<MenuPosition> at) override {
        popups.push_back({menu, std::string(window), at});
        return ok_status();
    }
    void set_app_menu(const std::shared_ptr<MenuEntry>& menu) override { app = menu; }
    // Only the window named main exists. Any other name fails with a not-found message, which
    // PopupAndMenuBars expects the facility to pass back unchanged.
    Status set_window_menu(std::string_view window, const std::shared_ptr<MenuEntry>& menu) override {
        if (window != "main") return make_error("window `" + std::string(window) + "` not found");
        bar = menu;
        return ok_status();
    }
    // Counts change notifications so EditingItemsAndMenus can check that edits reach the
    // presenter.
    void menus_changed() override { ++changes; }

    struct Popup {
        std::shared_ptr<MenuEntry> menu;
        std::string window;
        std::optional<MenuPosition> at;
    };
    std::vector<Popup> popups;
    std::shared_ptr<MenuEntry> app, bar;
    int changes = 0;
};

// Stands in for image decoding: it ignores its argument and returns a 1 by 1 image from four
// bytes, one RGBA pixel. A width of 1 therefore shows that an icon came through this function.
Result<RgbaImage> one_pixel(std::string_view) { return RgbaImage::make(std::string(4, '\x7f'), 1, 1); }

class MenuFacilityTest : public ::testing::Test {
protected:
    std::shared_ptr<ResourceTable> table = std::make_shared<ResourceTable>();
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::shared_ptr<FakePresenter> presenter = std::make_shared<FakePresenter>();
    // Declared after table, sink and presenter because members are initialised in declaration
    // order, and the facility is built from those three.
    MenuFacility menus{std::make_shared<ImageSource>(table, one_pixel), sink, presenter};

    // Runs a command that must succeed and returns its reply. On failure it records the failure
    // and returns an empty string so the test keeps going.
    std::string ok(std::string_view command, const std::string& payload) {
        auto outcome = call(menus, command, payload);
        EXPECT_TRUE(outcome.resolved()) << command << " " << payload << ": " << outcome.error();
        return outcome.resolved() ? outcome.data() : std::string();
    }
    std::string error(std::string_view command, const std::string& payload) { return call(menus, command, payload).error(); }
    // Reads an item straight from the table; value() assumes the id exists and holds a MenuEntry.
    std::shared_ptr<MenuEntry> entry(ResourceId rid) { return table->get<MenuEntry>(rid, "a menu item").value(); }
};

TEST_F(MenuFacilityTest, NewMenuWithNestedItemsAndActions) {
    // Ids are handed out depth first as items are built: bar 1, the File submenu 2, open 3, the
    // separator 4, Quit 5, wrap 6 and pic 7. The handler names channel 500, which the activations
    // below use.
    const std::string reply = ok("new", R"({"kind":"Menu","handler":"__CHANNEL__:500","options":{"id":"bar","items":[
        {"text":"File","items":[{"id":"open","text":"Open","accelerator":"CmdOrCtrl+O"},{"item":"Separator"},{"item":"Quit"}]},
        {"id":"wrap","text":"Wrap","checked":true},
        {"id":"pic","text":"Picture","icon":[1,2,3]}]}})");
    EXPECT_EQ(reply, R"([1,"bar"])");
    // Items come back as [rid, id, kind]. An item given no id reports its resource id as text, as
    // with "2". Giving items makes a Submenu, checked makes a Check and icon makes an Icon.
    EXPECT_EQ(ok("items", R"({"rid":1,"kind":"Menu"})"), R"([[2,"2","Submenu"],[6,"wrap","Check"],[7,"pic","Icon"]])");
    EXPECT_EQ(ok("items", R"({"rid":2,"kind":"Submenu"})"), R"([[3,"open","MenuItem"],[4,"4","Predefined"],[5,"5","Predefined"]])");
    // get also finds items inside nested submenus, since open sits in submenu 2. An unknown id
    // answers null rather than an error.
    EXPECT_EQ(ok("get", R"({"rid":1,"kind":"Menu","id":"open"})"), R"([3,"open","MenuItem"])");
    EXPECT_EQ(ok("get", R"({"rid":1,"kind":"Menu","id":"nothing"})"), "null");
    EXPECT_EQ(ok("text", R"({"rid":5,"kind":"Predefined"})"), "\"Quit\"");
    EXPECT_EQ(ok("is_checked", R"({"rid":6,"kind":"Check"})"), "true");
    EXPECT_EQ(entry(3)->accelerator->key, "o");
    EXPECT_EQ(entry(7)->icon->image().width, 1u);

    // Choosing an item sends its id over the handler of the call that made it.
    menus.activate(*entry(3));
    // Activating a Check also flips its checked state, which the last assertion reads back as
    // false.
    menus.activate(*entry(6));
    ASSERT_EQ(sink->scripts.size(), 2u);
    // The message carries the item id and an index; here the indexes are 0 and 1 in order of
    // activation.
    EXPECT_EQ(callback_id(sink->scripts[0].second), 500u);
    EXPECT_EQ(callback_value(sink->scripts[0].second), R"({"index":0,"message":"open"})");
    EXPECT_EQ(callback_value(sink->scripts[1].second), R"({"index":1,"message":"wrap"})");
    EXPECT_EQ(ok("is_checked", R"({"rid":6,"kind":"Check"})"), "false");
}

TEST_F(MenuFacilityTest, EditingItemsAndMenus) {
    // The trailing comments give the resource id each new item receives.
    ok("new", R"({"kind":"Menu","options":{}})");                                  // 1
    ok("new", R"({"kind":"MenuItem","options":{"id":"a","text":"A"}})");           // 2
    ok("new", R"({"kind":"Check","options":{"id":"b","text":"B"}})");              // 3
    // Existing items are passed as [rid, kind] pairs and new ones as option objects; prepend and
    // insert below use the object form.
    ok("append", R"({"rid":1,"kind":"Menu","items":[[2,"MenuItem"],[3,"Check"]]})");
    ok("prepend", R"({"rid":1,"kind":"Menu","items":[{"id":"c","text":"C"}]})");   // 4
    // The menu is now c, a, b. Position 3 equals its length, so the separator lands at the end.
    ok("insert", R"({"rid":1,"kind":"Menu","items":[{"item":"Separator"}],"position":3})");  // 5
    EXPECT_EQ(ok("items", R"({"rid":1,"kind":"Menu"})"), R"([[4,"c","MenuItem"],[2,"a","MenuItem"],[3,"b","Check"],[5,"5","Predefined"]])");
    // A position may equal the length but not pass it: 9 in a menu of 4 is an argument error.
    EXPECT_EQ(error("insert", R"({"rid":1,"kind":"Menu","items":[[2,"MenuItem"]],"position":9})"),
              "invalid args `position` for command `insert`: position 9 is past the end of a menu of 4 items");
    ok("remove", R"({"rid":1,"kind":"Menu","item":[2,"MenuItem"]})");
    // Removing by resource id fails once the item is gone, whereas remove_at past the end below
    // answers null instead of failing.
    EXPECT_EQ(error("remove", R"({"rid":1,"kind":"Menu","item":[2,"MenuItem"]})"), "resource id 2 is not an item of this menu");
    // remove_at replies with the removed item, here c from position 0.
    EXPECT_EQ(ok("remove_at", R"({"rid":1,"kind":"Menu","position":0})"), R"([4,"c","MenuItem"])");
    EXPECT_EQ(ok("remove_at", R"({"rid":1,"kind":"Menu","position":5})"), "null");

    ok("set_text", R"({"rid":3,"kind":"Check","text":"Bee"})");
    EXPECT_EQ(ok("text", R"({"rid":3,"kind":"Check"})"), "\"Bee\"");
    ok("set_enabled", R"({"rid":3,"kind":"Check","enabled":false})");
    EXPECT_EQ(ok("is_enabled", R"({"rid":3,"kind":"Check"})"), "false");
    ok("set_checked", R"({"rid":3,"kind":"Check","checked":true})");
    EXPECT_EQ(ok("is_checked", R"({"rid":3,"kind":"Check"})"), "true");
    ok("set_accelerator", R"({"rid":3,"kind":"Check","accelerator":"Shift+F2"})");
    EXPECT_EQ(entry(3)->accelerator->key, "F2");
    ok("set_accelerator", R"({"rid":3,"kind":"Check","accelerator":null})");
    EXPECT_FALSE(entry(3)->accelerator.has_value());
    // Only a lower bound is checked on the notifications sent by the successful edits above.
    EXPECT_GE(presenter->changes, 8);
}

TEST_F(MenuFacilityTest, ContainmentRules) {
    ok("new", R"({"kind":"Menu","options":{}})");                                       // 1
    ok("new", R"({"kind":"Submenu","options":{"text":"S"}})");                         // 2
    // Submenu 3 already holds 2, so appending 3 into 2 would make a cycle. That case and adding 2
    // to itself get the same error, located at items.0.
    ok("new", R"({"kind":"Submenu","options":{"text":"T","items":[[2,"Submenu"]]}})"); // 3 holds 2
    EXPECT_EQ(error("append", R"({"rid":2,"kind":"Submenu","items":[[3,"Submenu"]]})"),
              "invalid args `items.0` for command `append`: a menu cannot contain itself");
    EXPECT_EQ(error("append", R"({"rid":2,"kind":"Submenu","items":[[2,"Submenu"]]})"),
              "invalid args `items.0` for command `append`: a menu cannot contain itself");
    EXPECT_EQ(error("append", R"({"rid":2,"kind":"Submenu","items":[[1,"Menu"]]})"),
              "invalid args `items.0` for command `append`: a Menu cannot be an item of another menu; use a Submenu");
    // The kind in a [rid, kind] pair must match the stored resource, and rid 2 is a Submenu.
    EXPECT_EQ(error("append", R"({"rid":1,"kind":"Menu","items":[[2,"Check"]]})"), "resource id 2 is a Submenu, not a Check");
    // A failed append changes nothing, not even for its valid items.
    EXPECT_EQ(error("append", R"({"rid":1,"kind":"Menu","items":[{"text":"ok"},{"text":"bad","accelerator":"Hyper+X"}]})"),
              "invalid args `items.1.accelerator` for command `append`: invalid accelerator \"Hyper+X\": unknown modifier \"Hyper\"");
    // The first new item was valid, yet the menu is still empty and the table still holds only
    // three resources, so a failed append creates nothing.
    EXPECT_EQ(ok("items", R"({"rid":1,"kind":"Menu"})"), "[]");
    EXPECT_EQ(table->size(), 3u);
}

TEST_F(MenuFacilityTest, CommandsOfTheWrongKindOrResource) {
    ok("new", R"({"kind":"Menu","options":{}})");                                   // 1
    ok("new", R"({"kind":"Predefined","options":{"item":"Copy"}})");                // 2
    ok("new", R"({"kind":"MenuItem","options":{"text":"x"}})");                     // 3
    // Added directly to the table as id 4, so a non-menu resource is at hand.
    table->add(std::make_shared<ImageResource>(one_pixel("").value()));              // 4
    // Each row holds a command, its payload and the exact error. A property that an item kind
    // lacks is refused by name, and wrong kinds, non-menu resources and unknown ids each have
    // their own message. set_as_help_menu_for_nsapp is given no kind, yet its error still names
    // the stored Menu.
    const std::pair<std::pair<const char*, const char*>, const char*> rows[] = {
        {{"text", R"({"rid":1,"kind":"Menu"})"}, "`text` does not apply to a Menu"},
        {{"is_enabled", R"({"rid":2,"kind":"Predefined"})"}, "`is_enabled` does not apply to a Predefined"},
        {{"is_checked", R"({"rid":3,"kind":"MenuItem"})"}, "`is_checked` does not apply to a MenuItem"},
        {{"items", R"({"rid":3,"kind":"MenuItem"})"}, "`items` does not apply to a MenuItem"},
        {{"set_as_help_menu_for_nsapp", R"({"rid":1})"}, "`set_as_help_menu_for_nsapp` does not apply to a Menu"},
        {{"text", R"({"rid":3,"kind":"Check"})"}, "resource id 3 is a MenuItem, not a Check"},
        {{"text", R"({"rid":4,"kind":"MenuItem"})"}, "resource id 4 is an image, not a menu item"},
        {{"text", R"({"rid":40})"}, "resource id 40 not found"},
        {{"new", R"({"kind":"Tray"})"}, "invalid args `kind` for command `new`: unknown menu item kind `Tray`, expected one of Menu, Submenu, MenuItem, Check, Icon, Predefined"},
        {{"new", R"({"kind":"Predefined","options":{"item":"Paste2"}})"},
         "invalid args `options.item` for command `new`: unknown predefined item, expected one of Separator, Copy, Cut, Paste, SelectAll, Undo, Redo, Minimize, Maximize, Fullscreen, Hide, HideOthers, ShowAll, CloseWindow, Quit, Services, BringAllToFront or {\"About\": metadata}"},
        {{"new", R"({"kind":"MenuItem","options":{"text":3}})"}, "invalid args `options.text` for command `new`: invalid type: integer `3`, expected a string"},
        {{"new", R"({"kind":"Menu","handler":"chan"})"}, "invalid args `handler` for command `new`: expected a channel (\"__CHANNEL__:{id}\"), found \"chan\""},
        {{"set_icon", R"({"rid":3,"kind":"MenuItem","icon":4})"}, "`set_icon` does not apply to a MenuItem"},
        {{"popup", R"({"rid":1,"kind":"Menu","at":{"Device":{"x":1,"y":2}}})"}, "invalid args `at` for command `popup`: a position is \"Logical\" or \"Physical\", not \"Device\""},
    };
    for (const auto& [request, text] : rows) EXPECT_EQ(error(request.first, request.second), text) << request.first << " " << request.second;
    EXPECT_EQ(ok("text", R"({"rid":2,"kind":"Predefined"})"), "\"Copy\"");
    // A command the facility does not know comes back unhandled rather than as an error.
    EXPECT_FALSE(call(menus, "set_title", "{}").handled);
}

TEST_F(MenuFacilityTest, IconsFromResourcesPathsOrBytes) {
    ok("new", R"({"kind":"Icon","options":{"text":"i"}})");  // 1
    // 16 bytes make a 2 by 2 RGBA image. A width of 2 shows the table resource was used, and the
    // later width of 1 shows the byte array went through one_pixel.
    table->add(std::make_shared<ImageResource>(RgbaImage::make(std::string(16, 'x'), 2, 2).value()));  // 2
    ok("set_icon", R"({"rid":1,"kind":"Icon","icon":2})");
    EXPECT_EQ(entry(1)->icon->image().width, 2u);
    ok("set_icon", R"({"rid":1,"kind":"Icon","icon":[9,9]})");
    EXPECT_EQ(entry(1)->icon->image().width, 1u);
    // An unreadable path fails with the operating system's message and error number.
    EXPECT_EQ(error("set_icon", R"({"rid":1,"kind":"Icon","icon":"/nonexistent.png"})"),
              "cannot read the image file \"/nonexistent.png\": No such file or directory (os error 2)");
    // A null icon clears it, leaving a null pointer.
    ok("set_icon", R"({"rid":1,"kind":"Icon","icon":null})");
    EXPECT_EQ(entry(1)->icon, nullptr);
}

TEST_F(MenuFacilityTest, PopupAndMenuBars) {
    ok("create_default", "{}");
    // create_default builds menu 1, whose first item is submenu 2; only the first 18 characters of
    // the list are compared.
    EXPECT_EQ(ok("items", R"({"rid":1,"kind":"Menu"})").substr(0, 18), R"([[2,"2","Submenu"])");
    // With no window given, the popup goes to main, as popups[0].window shows. An at of null means
    // no position.
    EXPECT_EQ(ok("popup", R"({"rid":1,"kind":"Menu","at":{"Logical":{"x":10,"y":20.5}}})"), "null");
    EXPECT_EQ(ok("popup", R"({"rid":2,"kind":"Submenu","window":"main","at":null})"), "null");
    ASSERT_EQ(presenter->popups.size(), 2u);
    EXPECT_EQ(presenter->popups[0].window, "main");
    EXPECT_EQ(presenter->popups[0].at->units, MenuPosition::Units::Logical);
    EXPECT_EQ(presenter->popups[0].at->y, 20.5);
    EXPECT_FALSE(presenter->popups[1].at.has_value());

    ok("new", R"({"kind":"Menu","options":{"id":"second"}})");
    // The new menu is the last resource created, so its id equals the table size.
    const std::string second = std::to_string(table->size());
    // set_as_window_menu answers with the menu it replaced, or null when there was none. A null
    // window means main. Setting 1 yields null, then setting second yields [1,"1"].
    EXPECT_EQ(ok("set_as_window_menu", R"({"rid":1,"window":null})"), "null");
    EXPECT_EQ(ok("set_as_window_menu", "{\"rid\":" + second + "}"), R"([1,"1"])");
    EXPECT_EQ(presenter->bar->id(), "second");
    EXPECT_EQ(error("set_as_window_menu", R"({"rid":1,"window":"nowhere"})"), "window `nowhere` not found");
    // set_as_app_menu follows the same rule: null first, then the replaced menu 1.
    EXPECT_EQ(ok("set_as_app_menu", R"({"rid":1})"), "null");
    EXPECT_EQ(ok("set_as_app_menu", "{\"rid\":" + second + "}"), R"([1,"1"])");
    EXPECT_EQ(presenter->app->id(), "second");
    // set_as_windows_menu_for_nsapp replies null here, and nothing is recorded on the fake
    // presenter.
    EXPECT_EQ(ok("set_as_windows_menu_for_nsapp", R"({"rid":2})"), "null");
}

}  // namespace
}  // namespace scribane::uskel
