#pragma once
// The "menu" namespace over the in-memory menu model. Every command names its menu or item by
// `rid` (and `kind`, checked when given); items travel back as [rid, id, kind].
//
//   new {kind, options?, handler?}         -> [rid, id]; nested new items in options.items share
//                                             the handler, which receives the id of each
//                                             activated item
//   create_default                         -> [rid, id] of a new default menu bar
//   append|prepend {rid, kind, items}      -> null; items are [rid, kind] or new item options
//   insert {rid, kind, items, position}    -> null
//   remove {rid, kind, item: [rid, kind]}  -> null
//   remove_at {rid, kind, position}        -> the removed item, or null past the end
//   items {rid, kind}                      -> [[rid, id, kind], ...]
//   get {rid, kind, id}                    -> the first item with that id at any depth, or null
//   popup {rid, kind, window?, at?}        -> null; at {Logical|Physical: {x, y}}, else the cursor
//   set_as_app_menu {rid}                  -> the previous app menu [rid, id], or null
//   set_as_window_menu {rid, window?}      -> the window's previous menu [rid, id], or null
//   set_as_windows_menu_for_nsapp, set_as_help_menu_for_nsapp {rid}  -> null (nothing to do here)
//   text / set_text {text}, is_enabled / set_enabled {enabled}, set_accelerator {accelerator},
//   is_checked / set_checked {checked}, set_icon {icon}  -> the value, or null
//
// Kinds of new items given as options are read from their fields: "items" makes a Submenu,
// "item" a Predefined, "checked" a Check, "icon" or "nativeIcon" an Icon, else a MenuItem.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "uskel/call_arguments.hpp"
#include "uskel/facilities/command_facility.hpp"
#include "uskel/facilities/image_facility.hpp"
#include "uskel/facilities/menu_model.hpp"
#include "uskel/facilities/page_sink.hpp"

namespace scribane::uskel {

struct MenuPosition {
    enum class Units { Logical, Physical };
    Units units = Units::Physical;
    double x = 0;
    double y = 0;
};

// What shows menus on screen (the toolkit side).
class MenuPresenter {
public:
    virtual ~MenuPresenter() = default;
    // Shows `menu` as a popup over the window; at the cursor without a position.
    [[nodiscard]] virtual Status popup(const std::shared_ptr<MenuEntry>& menu, std::string_view window_label,
                                       std::optional<MenuPosition> at) = 0;
    // The menu bar of every window without a menu of its own; null for none.
    virtual void set_app_menu(const std::shared_ptr<MenuEntry>& menu) = 0;
    // The window's own menu bar; null for none. Fails for a window that does not exist.
    [[nodiscard]] virtual Status set_window_menu(std::string_view window_label, const std::shared_ptr<MenuEntry>& menu) = 0;
    // Some menu or item changed: what is on screen must show the model again.
    virtual void menus_changed() = 0;
};

class MenuFacility final : public CommandFacility<MenuFacility> {
public:
    MenuFacility(std::shared_ptr<ImageSource> images, std::shared_ptr<PageSink> sink, std::shared_ptr<MenuPresenter> presenter)
        : images_(std::move(images)), sink_(std::move(sink)), presenter_(std::move(presenter)) {}
    [[nodiscard]] std::string_view name() const noexcept override { return "menu"; }
    [[nodiscard]] static const Table& command_table();

    // The user chose `entry`: a Check item flips, and its page handler receives the item's id.
    void activate(MenuEntry& entry);
    [[nodiscard]] std::shared_ptr<MenuEntry> app_menu() const { return app_menu_; }
    [[nodiscard]] std::shared_ptr<MenuEntry> window_menu(std::string_view window_label) const;

private:
    CommandResult new_entry(CommandCall& call);
    CommandResult create_default(CommandCall& call);
    CommandResult append(CommandCall& call);
    CommandResult prepend(CommandCall& call);
    CommandResult insert(CommandCall& call);
    CommandResult remove(CommandCall& call);
    CommandResult remove_at(CommandCall& call);
    CommandResult items(CommandCall& call);
    CommandResult get(CommandCall& call);
    CommandResult popup(CommandCall& call);
    CommandResult set_as_app_menu(CommandCall& call);
    CommandResult set_as_window_menu(CommandCall& call);
    CommandResult set_as_windows_menu_for_nsapp(CommandCall& call);
    CommandResult set_as_help_menu_for_nsapp(CommandCall& call);
    CommandResult text(CommandCall& call);
    CommandResult set_text(CommandCall& call);
    CommandResult is_enabled(CommandCall& call);
    CommandResult set_enabled(CommandCall& call);
    CommandResult set_accelerator(CommandCall& call);
    CommandResult is_checked(CommandCall& call);
    CommandResult set_checked(CommandCall& call);
    CommandResult set_icon(CommandCall& call);

    struct Builder;
    // The entry named by `rid` (and `kind` when given), which `command` must apply to.
    [[nodiscard]] Result<std::shared_ptr<MenuEntry>> target(const CallArguments& arguments, std::initializer_list<MenuKind> kinds) const;
    [[nodiscard]] Result<std::shared_ptr<MenuEntry>> entry_from_pair(const ArgumentValue& value) const;
    enum class Placement { End, Front, AtPosition };
    CommandResult add_items(CommandCall& call, std::string_view command, Placement placement);
    void hold(const std::shared_ptr<MenuEntry>& entry);
    void changed();

    std::shared_ptr<ImageSource> images_;
    std::shared_ptr<PageSink> sink_;
    std::shared_ptr<MenuPresenter> presenter_;
    std::shared_ptr<MenuEntry> app_menu_;
    std::map<std::string, std::shared_ptr<MenuEntry>, std::less<>> window_menus_;
};

}  // namespace scribane::uskel
