/*
 * Maps menu kinds and predefined items to and from their names through two constant tables, each
 * searched in order, and gives each predefined item its usual text and accelerator. MenuEntry's
 * tree walks, contains and find, recurse through the items, which may be shared between menus.
 * accepts guards every insertion so that no menu ever ends up below itself, and that is what keeps
 * those recursions finite.
 */
#include "uskel/facilities/menu_model.hpp"

#include <array>
#include <utility>

namespace scribane::uskel {

namespace {

// Spellings as commands write them; menu_kind_from_name matches them exactly, case included, so
// "menu" is not found.
constexpr std::array<std::pair<MenuKind, std::string_view>, 6> kind_names = {{
    {MenuKind::Menu, "Menu"}, {MenuKind::Submenu, "Submenu"}, {MenuKind::MenuItem, "MenuItem"},
    {MenuKind::Check, "Check"}, {MenuKind::Icon, "Icon"}, {MenuKind::Predefined, "Predefined"},
}};

struct PredefinedRow {
    PredefinedItem item;
    std::string_view name;
    std::string_view text;
    std::string_view accelerator;
};

// One row per PredefinedItem value, 18 in all. name is the spelling used in commands; text and
// accelerator are the defaults, empty where an item has none.
constexpr std::array<PredefinedRow, 18> predefined_rows = {{
    {PredefinedItem::Separator, "Separator", "", ""},
    {PredefinedItem::Copy, "Copy", "Copy", "Ctrl+C"},
    {PredefinedItem::Cut, "Cut", "Cut", "Ctrl+X"},
    {PredefinedItem::Paste, "Paste", "Paste", "Ctrl+V"},
    {PredefinedItem::SelectAll, "SelectAll", "Select All", "Ctrl+A"},
    {PredefinedItem::Undo, "Undo", "Undo", "Ctrl+Z"},
    {PredefinedItem::Redo, "Redo", "Redo", "Ctrl+Shift+Z"},
    {PredefinedItem::Minimize, "Minimize", "Minimize", ""},
    {PredefinedItem::Maximize, "Maximize", "Maximize", ""},
    {PredefinedItem::Fullscreen, "Fullscreen", "Toggle Full Screen", "F11"},
    {PredefinedItem::Hide, "Hide", "Hide", ""},
    {PredefinedItem::HideOthers, "HideOthers", "Hide Others", ""},
    {PredefinedItem::ShowAll, "ShowAll", "Show All", ""},
    {PredefinedItem::CloseWindow, "CloseWindow", "Close Window", "Ctrl+W"},
    {PredefinedItem::Quit, "Quit", "Quit", "Ctrl+Q"},
    {PredefinedItem::About, "About", "About", ""},
    {PredefinedItem::Services, "Services", "Services", ""},
    {PredefinedItem::BringAllToFront, "BringAllToFront", "Bring All to Front", ""},
}};

const PredefinedRow& row_of(PredefinedItem item) noexcept {
    for (const auto& row : predefined_rows) {
        if (row.item == item) return row;
    }
    // Reached only for a value that no row lists; such a value then reads as a Separator, with
    // empty text and no accelerator.
    return predefined_rows[0];
}

}  // namespace

std::optional<MenuKind> menu_kind_from_name(std::string_view name) noexcept {
    for (const auto& [kind, spelling] : kind_names) {
        if (spelling == name) return kind;
    }
    return std::nullopt;
}

std::string_view menu_kind_name(MenuKind kind) noexcept {
    for (const auto& [k, spelling] : kind_names) {
        if (k == kind) return spelling;
    }
    // A kind that no row lists reads as "MenuItem", the plain item.
    return "MenuItem";
}

std::optional<PredefinedItem> predefined_item_from_name(std::string_view name) noexcept {
    for (const auto& row : predefined_rows) {
        if (row.name == name) return row.item;
    }
    return std::nullopt;
}

std::string_view predefined_text(PredefinedItem item) noexcept { return row_of(item).text; }
std::string_view predefined_accelerator(PredefinedItem item) noexcept { return row_of(item).accelerator; }

// Recurses through every item below; this ends because accepts refuses any insertion that would
// make a cycle.
bool MenuEntry::contains(const MenuEntry& other) const noexcept {
    if (this == &other) return true;
    for (const auto& item : items) {
        if (item->contains(other)) return true;
    }
    return false;
}

std::shared_ptr<MenuEntry> MenuEntry::find(std::string_view wanted) const {
    for (const auto& item : items) {
        // Depth first: an earlier item's whole subtree is searched before its next sibling, and
        // this entry's own id is never compared.
        if (item->id() == wanted) return item;
        if (auto below = item->find(wanted)) return below;
    }
    return nullptr;
}

Status MenuEntry::accepts(const MenuEntry& item) const {
    if (!is_container()) return make_error("a " + std::string(menu_kind_name(kind_)) + " has no items");
    if (item.kind() == MenuKind::Menu) return make_error("a Menu cannot be an item of another menu; use a Submenu");
    // Asking whether the item holds this menu rejects both putting a menu into itself and putting
    // it below itself: with Submenu B inside Submenu A, putting A into B fails because A contains
    // B.
    if (item.contains(*this)) return make_error("a menu cannot contain itself");
    return ok_status();
}

}  // namespace scribane::uskel
