#pragma once
// Menus and menu items as the shell holds them, in memory, independent of any toolkit.
//
// Six kinds: Menu (a menu bar or popup, items only), Submenu (text, enabled, icon, items),
// MenuItem (text, enabled, accelerator), Check (also checked), Icon (also an icon or a native
// icon name), Predefined (a standard item: separator, clipboard, window actions, ...; its text
// may be changed). A menu's items are shared: one item may stand in several menus. Menus never
// contain themselves, directly or through submenus, and a Menu is never an item.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uskel/facilities/accelerator.hpp"
#include "uskel/facilities/image_facility.hpp"
#include "uskel/facilities/page_sink.hpp"
#include "uskel/facilities/resource_table.hpp"

namespace scribane::uskel {

enum class MenuKind { Menu, Submenu, MenuItem, Check, Icon, Predefined };

[[nodiscard]] std::optional<MenuKind> menu_kind_from_name(std::string_view name) noexcept;
[[nodiscard]] std::string_view menu_kind_name(MenuKind kind) noexcept;

enum class PredefinedItem {
    Separator, Copy, Cut, Paste, SelectAll, Undo, Redo, Minimize, Maximize, Fullscreen, Hide, HideOthers,
    ShowAll, CloseWindow, Quit, About, Services, BringAllToFront,
};

[[nodiscard]] std::optional<PredefinedItem> predefined_item_from_name(std::string_view name) noexcept;
// The item's usual text, and its usual accelerator text ("" for none).
[[nodiscard]] std::string_view predefined_text(PredefinedItem item) noexcept;
[[nodiscard]] std::string_view predefined_accelerator(PredefinedItem item) noexcept;

// What an About item shows; every field optional.
struct AboutMetadata {
    std::optional<std::string> name, version, short_version, comments, copyright, license, website, website_label, credits;
    std::vector<std::string> authors;
    std::shared_ptr<ImageResource> icon;
};

class MenuEntry final : public Resource {
public:
    MenuEntry(MenuKind kind, std::string id) : kind_(kind), id_(std::move(id)) {}
    [[nodiscard]] std::string_view what() const noexcept override { return "menu item"; }

    [[nodiscard]] MenuKind kind() const noexcept { return kind_; }
    [[nodiscard]] const std::string& id() const noexcept { return id_; }
    // For items made without an id: the shell gives one when it holds them.
    void set_id(std::string id) { id_ = std::move(id); }
    [[nodiscard]] bool is_container() const noexcept { return kind_ == MenuKind::Menu || kind_ == MenuKind::Submenu; }

    ResourceId rid = 0;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::optional<Accelerator> accelerator;
    std::shared_ptr<ImageResource> icon;
    std::optional<std::string> native_icon;
    PredefinedItem predefined = PredefinedItem::Separator;
    AboutMetadata about;
    // Where activations go: the channel of the page call that made the item (or its menu).
    std::shared_ptr<PageChannel> channel;
    std::vector<std::shared_ptr<MenuEntry>> items;

    // True when `other` is this entry or stands anywhere below it.
    [[nodiscard]] bool contains(const MenuEntry& other) const noexcept;
    // The first entry below this one (depth first, in item order) with that id.
    [[nodiscard]] std::shared_ptr<MenuEntry> find(std::string_view id) const;
    // Whether `item` may be put into this menu; the reason when not.
    [[nodiscard]] Status accepts(const MenuEntry& item) const;

private:
    MenuKind kind_;
    std::string id_;
};

}  // namespace scribane::uskel
