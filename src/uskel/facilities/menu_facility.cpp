/*
 * Runs the menu command namespace. Page options are built into trees of MenuEntry objects, and
 * each entry is stored in the resource table shared with images and known by its rid. Later
 * commands find an entry by rid, check its kind against what the command allows, and then read or
 * edit it. Edits to an entry or to an item list call changed, which tells the presenter if there
 * is one. The app menu and each window's menu are remembered here as well as handed to the
 * presenter. activate goes the other way: it flips a check item and sends the item's id to the
 * page over the item's channel.
 */
#include "uskel/facilities/menu_facility.hpp"

#include <algorithm>

#include "uskel/facilities/json_writer.hpp"
#include "uskel/json_text.hpp"

namespace scribane::uskel {

namespace {

// Gives [rid,"id"]; an entry held without an id shows its rid twice, as in [7,"7"].
[[nodiscard]] std::string pair_json(const MenuEntry& entry) {
    JsonWriter out;
    out.begin_array().unsigned_integer(entry.rid).string(entry.id()).end_array();
    return out.take();
}

// Adds the kind name as a third element, as in [7,"open","MenuItem"].
void write_triple(JsonWriter& out, const MenuEntry& entry) {
    out.begin_array().unsigned_integer(entry.rid).string(entry.id()).string(menu_kind_name(entry.kind())).end_array();
}

[[nodiscard]] std::string triple_json(const MenuEntry& entry) {
    JsonWriter out;
    write_triple(out, entry);
    return out.take();
}

// An absent entry becomes null, which is what the set_as replies send when no menu was set before.
[[nodiscard]] std::string optional_pair(const std::shared_ptr<MenuEntry>& entry) {
    return entry ? pair_json(*entry) : std::string(json_null);
}

[[nodiscard]] bool applies(MenuKind kind, std::initializer_list<MenuKind> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The keys are tested in this order, so an object with both items and checked is a Submenu. An
// object with none of these keys is a plain MenuItem.
[[nodiscard]] MenuKind inferred_kind(const ArgumentMap& options) {
    if (options.member("items")) return MenuKind::Submenu;
    if (options.member("item")) return MenuKind::Predefined;
    if (options.member("checked")) return MenuKind::Check;
    if (options.member("icon") || options.member("nativeIcon")) return MenuKind::Icon;
    return MenuKind::MenuItem;
}

// A predefined item: its kind of work, its usual text unless it has one, its usual accelerator.
void make_predefined(MenuEntry& entry, PredefinedItem which) {
    entry.predefined = which;
    if (entry.text.empty()) {
        // For About with a metadata name, such as name Notes, the text becomes About Notes; any
        // other item gets its usual text. A non-empty predefined accelerator replaces the stored
        // one, and an empty one leaves it as it was.
        entry.text = which == PredefinedItem::About && entry.about.name ? "About " + *entry.about.name : std::string(predefined_text(which));
    }
    if (const auto accelerator = predefined_accelerator(which); !accelerator.empty()) {
        entry.accelerator = Accelerator::parse(accelerator).value();
    }
}

// The last part echoes the caller's kind text, as in resource id 4 is a Check, not a MenuItem.
[[nodiscard]] Error kind_mismatch(ResourceId rid, MenuKind kind, std::string_view named) {
    return make_error("resource id " + std::to_string(rid) + " is a " + std::string(menu_kind_name(kind)) + ", not a " + std::string(named));
}

// A text member unless absent or null.
[[nodiscard]] Result<std::optional<std::string>> optional_text(const ArgumentMap& options, std::string_view name) {
    // An absent member gives an empty optional; a member that is present must be text, or its
    // error is returned.
    auto value = options.member(name);
    if (!value) return std::optional<std::string>{};
    SCRIBANE_TRY_ASSIGN(text, value->text());
    return std::optional<std::string>(std::move(text));
}

}  // namespace

// Builds new entries from page options; nothing is held until the whole tree is built.
struct MenuFacility::Builder {
    // The facility supplies the image source for icons, command names the call in error messages,
    // and channel is given to every new entry this builder makes.
    const MenuFacility& facility;
    std::string_view command;
    std::shared_ptr<PageChannel> channel;

    // A new entry of `kind` from its options, if given; `key` names them in errors.
    Result<std::shared_ptr<MenuEntry>> build(MenuKind kind, const std::optional<ArgumentValue>& options_value,
                                             std::string_view key) const {
        // With no options only the kind is set, with an empty id and the builder's channel. A
        // Predefined entry cannot be made this way, since nothing says which one it is.
        if (!options_value) {
            if (kind == MenuKind::Predefined) return invalid_argument(command, key, "a Predefined item needs an `item`");
            auto entry = std::make_shared<MenuEntry>(kind, "");
            entry->channel = channel;
            return entry;
        }
        SCRIBANE_TRY_ASSIGN(options, options_value->map("menu item options"));
        SCRIBANE_TRY_ASSIGN(id, optional_text(options, "id"));
        // A missing id is stored as empty; hold later replaces an empty id with the rid as text.
        auto entry = std::make_shared<MenuEntry>(kind, id.value_or(""));
        entry->channel = channel;
        // The entry's own fields are read before its children, and children are added only when
        // is_container holds.
        SCRIBANE_TRY(read_fields(*entry, options, *options_value));
        if (entry->is_container()) SCRIBANE_TRY(add_items(*entry, options));
        return entry;
    }

    // The entry's own options, by what its kind takes.
    Status read_fields(MenuEntry& entry, const ArgumentMap& options, const ArgumentValue& options_value) const {
        // A Menu takes no text option; every other kind may have one.
        if (entry.kind() != MenuKind::Menu) {
            SCRIBANE_TRY_ASSIGN(text, optional_text(options, "text"));
            if (text) entry.text = std::move(*text);
        }
        // Each option is read only for the kinds listed with it, and is silently ignored for any
        // other kind; for example checked on a MenuItem has no effect.
        if (applies(entry.kind(), {MenuKind::MenuItem, MenuKind::Check, MenuKind::Icon, MenuKind::Submenu})) {
            if (auto value = options.member("enabled")) {
                SCRIBANE_TRY_ASSIGN(enabled, value->boolean());
                entry.enabled = enabled;
            }
        }
        if (applies(entry.kind(), {MenuKind::MenuItem, MenuKind::Check, MenuKind::Icon})) {
            SCRIBANE_TRY_ASSIGN(accelerator, optional_text(options, "accelerator"));
            if (accelerator) {
                auto parsed = Accelerator::parse(*accelerator);
                // A bad accelerator is reported against the accelerator member, using the parser's
                // own message.
                if (!parsed) return options.invalid_member("accelerator", parsed.error().message);
                entry.accelerator = std::move(parsed).value();
            }
        }
        if (entry.kind() == MenuKind::Check) {
            if (auto value = options.member("checked")) {
                SCRIBANE_TRY_ASSIGN(checked, value->boolean());
                entry.checked = checked;
            }
        }
        if (applies(entry.kind(), {MenuKind::Icon, MenuKind::Submenu})) {
            if (auto value = options.member("icon")) {
                // The icon goes through ImageSource::from_argument, so it may be a rid, a path or
                // bytes. A path or bytes gives an image owned by the entry and not added to the
                // table.
                SCRIBANE_TRY_ASSIGN(icon, facility.images_->from_argument(*value));
                entry.icon = std::move(icon);
            }
        }
        if (entry.kind() == MenuKind::Icon) {
            SCRIBANE_TRY_ASSIGN(native, optional_text(options, "nativeIcon"));
            // An absent nativeIcon leaves native_icon empty.
            entry.native_icon = std::move(native);
        }
        if (entry.kind() == MenuKind::Predefined) {
            SCRIBANE_TRY(predefined(entry, options, options_value));
        }
        return ok_status();
    }

    // The items of a container, each built or looked up and checked against it.
    Status add_items(MenuEntry& entry, const ArgumentMap& options) const {
        // Each child is fully built or looked up before accepts decides whether this container may
        // hold it. The first refusal ends the whole build with an error pointing at that element.
        if (auto value = options.member("items")) {
            SCRIBANE_TRY_ASSIGN(list, value->list("a sequence of menu items"));
            for (const ArgumentValue& element : list.items()) {
                SCRIBANE_TRY_ASSIGN(child, item(element));
                if (auto accepted = entry.accepts(*child); !accepted) return element.invalid(accepted.error().message);
                entry.items.push_back(std::move(child));
            }
        }
        return ok_status();
    }

    Status predefined(MenuEntry& entry, const ArgumentMap& options, const ArgumentValue& options_value) const {
        auto value = options.member("item");
        if (!value) return options_value.invalid("a Predefined item needs an `item`");
        std::optional<PredefinedItem> which;
        // A name such as Copy is looked up directly. A one-member object whose key is not About
        // ends in the unknown-item error below, and an object of any other size is a type error.
        if (const auto name = value->if_text()) {
            which = predefined_item_from_name(*name);
        } else if (const auto about = value->if_map(); about && about->size() == 1) {
            const auto [variant, metadata] = about->members().front();
            if (variant == "About") {
                which = PredefinedItem::About;
                // Metadata is read before make_predefined runs, so its name is there to form the
                // About text.
                SCRIBANE_TRY(about_metadata(entry.about, metadata));
            }
        } else {
            return value->wrong_type("a predefined item name");
        }
        if (!which) {
            return value->invalid("unknown predefined item, expected one of Separator, Copy, Cut, Paste, SelectAll, Undo, Redo, "
                                  "Minimize, Maximize, Fullscreen, Hide, HideOthers, ShowAll, CloseWindow, Quit, Services, "
                                  "BringAllToFront or {\"About\": metadata}");
        }
        make_predefined(entry, *which);
        return ok_status();
    }

    Status about_metadata(AboutMetadata& about, const ArgumentValue& value) const {
        // A null metadata value leaves every About field as it was.
        if (value.is_null()) return ok_status();
        SCRIBANE_TRY_ASSIGN(object, value.map("about metadata"));
        const std::pair<std::string_view, std::optional<std::string>*> texts[] = {
            {"name", &about.name}, {"version", &about.version}, {"shortVersion", &about.short_version},
            {"comments", &about.comments}, {"copyright", &about.copyright}, {"license", &about.license},
            {"website", &about.website}, {"websiteLabel", &about.website_label}, {"credits", &about.credits},
        };
        // Every listed text field is overwritten, and an absent one becomes empty.
        for (const auto& [name, slot] : texts) {
            SCRIBANE_TRY_ASSIGN(text, optional_text(object, name));
            *slot = std::move(text);
        }
        if (auto authors = object.member("authors")) {
            SCRIBANE_TRY_ASSIGN(list, authors->texts());
            about.authors = std::move(list);
        }
        if (auto icon = object.member("icon")) {
            SCRIBANE_TRY_ASSIGN(image, facility.images_->from_argument(*icon));
            about.icon = std::move(image);
        }
        return ok_status();
    }

    // An item argument: an existing [rid, kind] or the options of a new item.
    Result<std::shared_ptr<MenuEntry>> item(const ArgumentValue& value) const {
        // An array is taken as an existing [rid, kind], and that same entry object is inserted,
        // not a copy.
        if (value.kind() == JsonKind::Array) return facility.entry_from_pair(value);
        const auto options = value.if_map();
        if (!options) {
            return value.wrong_type("a menu item ([rid, kind] or item options)");
        }
        // A new item's kind comes from its keys, and errors name it by its key in the request.
        return build(inferred_kind(*options), value, value.key());
    }
};

// Built once on first use; the command names follow the page-side menu API.
const MenuFacility::Table& MenuFacility::command_table() {
    static const Table table = {
        {"new", &MenuFacility::new_entry},
        {"create_default", &MenuFacility::create_default},
        {"append", &MenuFacility::append},
        {"prepend", &MenuFacility::prepend},
        {"insert", &MenuFacility::insert},
        {"remove", &MenuFacility::remove},
        {"remove_at", &MenuFacility::remove_at},
        {"items", &MenuFacility::items},
        {"get", &MenuFacility::get},
        {"popup", &MenuFacility::popup},
        {"set_as_app_menu", &MenuFacility::set_as_app_menu},
        {"set_as_window_menu", &MenuFacility::set_as_window_menu},
        {"set_as_windows_menu_for_nsapp", &MenuFacility::set_as_windows_menu_for_nsapp},
        {"set_as_help_menu_for_nsapp", &MenuFacility::set_as_help_menu_for_nsapp},
        {"text", &MenuFacility::text},
        {"set_text", &MenuFacility::set_text},
        {"is_enabled", &MenuFacility::is_enabled},
        {"set_enabled", &MenuFacility::set_enabled},
        {"set_accelerator", &MenuFacility::set_accelerator},
        {"is_checked", &MenuFacility::is_checked},
        {"set_checked", &MenuFacility::set_checked},
        {"set_icon", &MenuFacility::set_icon},
    };
    return table;
}

void MenuFacility::hold(const std::shared_ptr<MenuEntry>& entry) {
    // Only entries whose rid is still 0 are added, so an existing item placed in a new tree keeps
    // its rid. An entry with no id takes its rid as text, so rid 12 gives id "12".
    if (entry->rid == 0) {
        entry->rid = images_->table().add(entry);
        if (entry->id().empty()) entry->set_id(std::to_string(entry->rid));
    }
    // The walk goes into the children of every entry, held or not, so new items nested inside an
    // existing submenu are also given rids.
    for (const auto& item : entry->items) hold(item);
}

void MenuFacility::changed() {
    // Without a presenter, changes are kept only in the entries themselves.
    if (presenter_) presenter_->menus_changed();
}

std::shared_ptr<MenuEntry> MenuFacility::window_menu(std::string_view window_label) const {
    const auto found = window_menus_.find(window_label);
    // Gives nullptr when no menu was set for that window label.
    return found == window_menus_.end() ? nullptr : found->second;
}

Result<std::shared_ptr<MenuEntry>> MenuFacility::entry_from_pair(const ArgumentValue& value) const {
    const auto pair = value.if_list();
    // The pair must have exactly two elements, the rid and the kind name.
    if (!pair || pair->size() != 2) {
        return value.wrong_type("a menu item [rid, kind]");
    }
    const std::vector<ArgumentValue> items = pair->items();
    SCRIBANE_TRY_ASSIGN(rid, items[0].u32());
    SCRIBANE_TRY_ASSIGN(kind_text, items[1].text());
    auto entry = images_->table().get<MenuEntry>(rid, "a menu item");
    if (!entry) return entry;
    // The kind text must equal the stored entry's kind name; [5,"Check"] for an entry that is
    // really a MenuItem fails here.
    if (menu_kind_name((*entry)->kind()) != kind_text) {
        return kind_mismatch(rid, (*entry)->kind(), kind_text);
    }
    return entry;
}

Result<std::shared_ptr<MenuEntry>> MenuFacility::target(const CallArguments& arguments, std::initializer_list<MenuKind> kinds) const {
    // Looks up rid, checks the optional kind argument against the entry's real kind, and then
    // refuses any kind the command does not list. For example, is_checked on a MenuItem fails with
    // `is_checked` does not apply to a MenuItem.
    SCRIBANE_TRY_ASSIGN(rid, arguments.u32("rid"));
    auto entry = images_->table().get<MenuEntry>(rid, "a menu item");
    if (!entry) return entry;
    const MenuKind kind = (*entry)->kind();
    SCRIBANE_TRY_ASSIGN(named, arguments.optional_text("kind"));
    if (named && *named != menu_kind_name(kind)) {
        return kind_mismatch(rid, kind, *named);
    }
    if (!applies(kind, kinds)) {
        return make_error("`" + arguments.command() + "` does not apply to a " + std::string(menu_kind_name(kind)));
    }
    return entry;
}

CommandResult MenuFacility::new_entry(CommandCall& call) {
    CallArguments arguments("new", call.message.payload);
    SCRIBANE_TRY_ASSIGN(kind_text, arguments.text("kind"));
    const auto kind = menu_kind_from_name(kind_text);
    if (!kind) {
        return invalid_argument("new", "kind", "unknown menu item kind `" + kind_text + "`, expected one of Menu, Submenu, MenuItem, Check, Icon, Predefined");
    }
    SCRIBANE_TRY_ASSIGN(handler, arguments.optional_text("handler"));
    std::shared_ptr<PageChannel> channel;
    if (handler) {
        // The handler text is parsed together with the calling page into the channel that activate
        // later sends the item id to. Without a handler the entry never sends anything.
        auto parsed = PageChannel::parse(*handler, caller_page(call));
        if (!parsed) return invalid_argument("new", "handler", parsed.error().message);
        channel = std::make_shared<PageChannel>(std::move(parsed).value());
    }
    SCRIBANE_TRY_ASSIGN(options, arguments.optional("options"));
    const Builder builder{*this, "new", channel};
    SCRIBANE_TRY_ASSIGN(entry, builder.build(*kind, options, "options"));
    // Gives the root and every new descendant a rid, so the reply pair carries the root's new rid.
    hold(entry);
    return Reply::json(pair_json(*entry));
}

CommandResult MenuFacility::create_default(CommandCall&) {
    // Builds a fixed File, Edit, View and Window bar with no handler on any entry. CloseWindow
    // appears twice, as two separate entries with their own rids.
    auto predefined = [](PredefinedItem which) {
        auto entry = std::make_shared<MenuEntry>(MenuKind::Predefined, "");
        make_predefined(*entry, which);
        return entry;
    };
    auto submenu = [](std::string text, std::vector<std::shared_ptr<MenuEntry>> items) {
        auto entry = std::make_shared<MenuEntry>(MenuKind::Submenu, "");
        entry->text = std::move(text);
        entry->items = std::move(items);
        return entry;
    };
    using P = PredefinedItem;
    auto bar = std::make_shared<MenuEntry>(MenuKind::Menu, "");
    bar->items = {
        submenu("File", {predefined(P::CloseWindow), predefined(P::Separator), predefined(P::Quit)}),
        submenu("Edit", {predefined(P::Undo), predefined(P::Redo), predefined(P::Separator), predefined(P::Cut),
                         predefined(P::Copy), predefined(P::Paste), predefined(P::Separator), predefined(P::SelectAll)}),
        submenu("View", {predefined(P::Fullscreen)}),
        submenu("Window", {predefined(P::Minimize), predefined(P::Maximize), predefined(P::Separator), predefined(P::CloseWindow)}),
    };
    hold(bar);
    return Reply::json(pair_json(*bar));
}

CommandResult MenuFacility::add_items(CommandCall& call, std::string_view command, Placement placement) {
    // Shared by append, prepend and insert: the position is 0 for Front, the item count for End,
    // or the given value, which may equal the count. A menu of 3 items accepts positions 0 to 3
    // and refuses 4.
    CallArguments arguments(command, call.message.payload);
    SCRIBANE_TRY_ASSIGN(menu, target(arguments, {MenuKind::Menu, MenuKind::Submenu}));
    SCRIBANE_TRY_ASSIGN(list_value, arguments.required("items"));
    SCRIBANE_TRY_ASSIGN(list, list_value.list("a sequence of menu items"));
    std::size_t position = placement == Placement::Front ? 0 : menu->items.size();
    if (placement == Placement::AtPosition) {
        SCRIBANE_TRY_ASSIGN(given, arguments.u32("position"));
        if (given > menu->items.size()) {
            return invalid_argument(command, "position", "position " + std::to_string(given) + " is past the end of a menu of " +
                                                             std::to_string(menu->items.size()) + " items");
        }
        position = given;
    }
    // New items answer through the menu's own handler.
    const Builder builder{*this, command, menu->channel};
    std::vector<std::shared_ptr<MenuEntry>> added;
    // Every item is built and checked before the list changes, so one bad element inserts none of
    // them.
    for (const ArgumentValue& element : list.items()) {
        SCRIBANE_TRY_ASSIGN(item, builder.item(element));
        if (auto accepted = menu->accepts(*item); !accepted) return element.invalid(accepted.error().message);
        added.push_back(std::move(item));
    }
    auto& items = menu->items;
    // The items go in as one block in request order and are held only after insertion succeeds.
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), added.begin(), added.end());
    for (const auto& item : added) hold(item);
    changed();
    return Reply::null();
}

CommandResult MenuFacility::append(CommandCall& call) { return add_items(call, "append", Placement::End); }
CommandResult MenuFacility::prepend(CommandCall& call) { return add_items(call, "prepend", Placement::Front); }
CommandResult MenuFacility::insert(CommandCall& call) { return add_items(call, "insert", Placement::AtPosition); }

CommandResult MenuFacility::remove(CommandCall& call) {
    CallArguments arguments("remove", call.message.payload);
    SCRIBANE_TRY_ASSIGN(menu, target(arguments, {MenuKind::Menu, MenuKind::Submenu}));
    SCRIBANE_TRY_ASSIGN(item_value, arguments.required("item"));
    SCRIBANE_TRY_ASSIGN(item, entry_from_pair(item_value));
    auto& items = menu->items;
    // Matches by entry identity, not by id. The removed entry stays in the resource table under
    // its rid.
    const auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end()) return make_error("resource id " + std::to_string(item->rid) + " is not an item of this menu");
    items.erase(found);
    changed();
    return Reply::null();
}

CommandResult MenuFacility::remove_at(CommandCall& call) {
    CallArguments arguments("remove_at", call.message.payload);
    SCRIBANE_TRY_ASSIGN(menu, target(arguments, {MenuKind::Menu, MenuKind::Submenu}));
    SCRIBANE_TRY_ASSIGN(position, arguments.u32("position"));
    auto& items = menu->items;
    // A position past the end is not an error: the reply is null and nothing changes.
    if (position >= items.size()) return Reply::null();
    auto removed = items[position];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
    changed();
    // Replies with the removed entry's triple, as in [9,"paste","Predefined"].
    return Reply::json(triple_json(*removed));
}

CommandResult MenuFacility::items(CommandCall& call) {
    CallArguments arguments("items", call.message.payload);
    SCRIBANE_TRY_ASSIGN(menu, target(arguments, {MenuKind::Menu, MenuKind::Submenu}));
    JsonWriter out;
    out.begin_array();
    for (const auto& item : menu->items) write_triple(out, *item);
    out.end_array();
    return Reply::json(out.take());
}

CommandResult MenuFacility::get(CommandCall& call) {
    CallArguments arguments("get", call.message.payload);
    SCRIBANE_TRY_ASSIGN(menu, target(arguments, {MenuKind::Menu, MenuKind::Submenu}));
    SCRIBANE_TRY_ASSIGN(id, arguments.text("id"));
    auto found = menu->find(id);
    // Replies with the found entry's triple, or with null when find gives nothing.
    return Reply::json(found ? triple_json(*found) : std::string(json_null));
}

CommandResult MenuFacility::popup(CommandCall& call) {
    CallArguments arguments("popup", call.message.payload);
    SCRIBANE_TRY_ASSIGN(menu, target(arguments, {MenuKind::Menu, MenuKind::Submenu}));
    SCRIBANE_TRY_ASSIGN(window, arguments.optional_text("window"));
    SCRIBANE_TRY_ASSIGN(at_value, arguments.optional("at"));
    std::optional<MenuPosition> at;
    if (at_value) {
        const auto wrapper = at_value->if_map();
        if (!wrapper || wrapper->size() != 1) {
            return at_value->wrong_type("a position {\"Logical\" or \"Physical\": {x, y}}");
        }
        const auto [units, point_value] = wrapper->members().front();
        MenuPosition position;
        // Naming Physical leaves units at MenuPosition's default value.
        if (units == "Logical") position.units = MenuPosition::Units::Logical;
        else if (units != "Physical") return at_value->invalid("a position is \"Logical\" or \"Physical\", not \"" + std::string(units) + "\"");
        SCRIBANE_TRY_ASSIGN(point, point_value.map("a position {x, y}"));
        // Both x and y are required, and each must be a number.
        for (auto [name, slot] : {std::pair<std::string_view, double*>{"x", &position.x}, {"y", &position.y}}) {
            const auto coordinate = point.find(name);
            if (!coordinate) return point.invalid_member(name, "missing");
            SCRIBANE_TRY_ASSIGN(number, coordinate->number());
            *slot = number;
        }
        at = position;
    }
    // The arguments are checked before the presenter, so a malformed call reports its argument
    // error even when there is no presenter.
    if (!presenter_) return make_error("menus cannot be shown: the shell has no menu display");
    // Without a window argument, the caller's own window is used.
    const std::string window_label = window.value_or(caller_window_label(call));
    SCRIBANE_TRY(presenter_->popup(menu, window_label, at));
    return Reply::null();
}

CommandResult MenuFacility::set_as_app_menu(CommandCall& call) {
    CallArguments arguments("set_as_app_menu", call.message.payload);
    SCRIBANE_TRY_ASSIGN(menu, target(arguments, {MenuKind::Menu}));
    // app_menu_ is replaced even without a presenter, and the previous menu comes back as a pair
    // or as null.
    auto previous = std::exchange(app_menu_, menu);
    if (presenter_) presenter_->set_app_menu(app_menu_);
    return Reply::json(optional_pair(previous));
}

CommandResult MenuFacility::set_as_window_menu(CommandCall& call) {
    CallArguments arguments("set_as_window_menu", call.message.payload);
    SCRIBANE_TRY_ASSIGN(menu, target(arguments, {MenuKind::Menu}));
    SCRIBANE_TRY_ASSIGN(window, arguments.optional_text("window"));
    const std::string label = window.value_or(caller_window_label(call));
    if (presenter_) {
        // The presenter is asked first; if it refuses, window_menus_ keeps its old entry for that
        // label.
        SCRIBANE_TRY(presenter_->set_window_menu(label, menu));
    }
    auto& slot = window_menus_[label];
    auto previous = std::exchange(slot, menu);
    return Reply::json(optional_pair(previous));
}

// Application-wide Windows and Help menus exist on macOS only: accepted and left alone here.
CommandResult MenuFacility::set_as_windows_menu_for_nsapp(CommandCall& call) {
    CallArguments arguments("set_as_windows_menu_for_nsapp", call.message.payload);
    // Still checks that rid names a Submenu, so a wrong id fails here just as it does elsewhere.
    SCRIBANE_TRY(target(arguments, {MenuKind::Submenu}));
    return Reply::null();
}

CommandResult MenuFacility::set_as_help_menu_for_nsapp(CommandCall& call) {
    CallArguments arguments("set_as_help_menu_for_nsapp", call.message.payload);
    SCRIBANE_TRY(target(arguments, {MenuKind::Submenu}));
    return Reply::null();
}

CommandResult MenuFacility::text(CommandCall& call) {
    CallArguments arguments("text", call.message.payload);
    SCRIBANE_TRY_ASSIGN(entry, target(arguments, {MenuKind::Submenu, MenuKind::MenuItem, MenuKind::Check,
                                                  MenuKind::Icon, MenuKind::Predefined}));
    // The text is sent as a JSON string.
    return Reply::json(json_string(entry->text));
}

CommandResult MenuFacility::set_text(CommandCall& call) {
    CallArguments arguments("set_text", call.message.payload);
    SCRIBANE_TRY_ASSIGN(entry, target(arguments, {MenuKind::Submenu, MenuKind::MenuItem, MenuKind::Check,
                                                  MenuKind::Icon, MenuKind::Predefined}));
    SCRIBANE_TRY_ASSIGN(text_value, arguments.text("text"));
    // A Predefined item's text can be changed here even though its options could not set one.
    entry->text = std::move(text_value);
    changed();
    return Reply::null();
}

CommandResult MenuFacility::is_enabled(CommandCall& call) {
    CallArguments arguments("is_enabled", call.message.payload);
    SCRIBANE_TRY_ASSIGN(entry, target(arguments, {MenuKind::Submenu, MenuKind::MenuItem, MenuKind::Check,
                                                  MenuKind::Icon}));
    return Reply::json(json_bool(entry->enabled));
}

CommandResult MenuFacility::set_enabled(CommandCall& call) {
    CallArguments arguments("set_enabled", call.message.payload);
    SCRIBANE_TRY_ASSIGN(entry, target(arguments, {MenuKind::Submenu, MenuKind::MenuItem, MenuKind::Check,
                                                  MenuKind::Icon}));
    SCRIBANE_TRY_ASSIGN(enabled, arguments.boolean("enabled"));
    entry->enabled = enabled;
    changed();
    return Reply::null();
}

CommandResult MenuFacility::set_accelerator(CommandCall& call) {
    CallArguments arguments("set_accelerator", call.message.payload);
    SCRIBANE_TRY_ASSIGN(entry, target(arguments, {MenuKind::MenuItem, MenuKind::Check, MenuKind::Icon}));
    // An absent accelerator clears the stored one.
    SCRIBANE_TRY_ASSIGN(accelerator, arguments.optional_text("accelerator"));
    if (accelerator) {
        auto parsed = Accelerator::parse(*accelerator);
        if (!parsed) return invalid_argument("set_accelerator", "accelerator", parsed.error().message);
        entry->accelerator = std::move(parsed).value();
    } else {
        entry->accelerator.reset();
    }
    changed();
    return Reply::null();
}

CommandResult MenuFacility::is_checked(CommandCall& call) {
    CallArguments arguments("is_checked", call.message.payload);
    SCRIBANE_TRY_ASSIGN(entry, target(arguments, {MenuKind::Check}));
    return Reply::json(json_bool(entry->checked));
}

CommandResult MenuFacility::set_checked(CommandCall& call) {
    CallArguments arguments("set_checked", call.message.payload);
    SCRIBANE_TRY_ASSIGN(entry, target(arguments, {MenuKind::Check}));
    SCRIBANE_TRY_ASSIGN(checked, arguments.boolean("checked"));
    entry->checked = checked;
    changed();
    return Reply::null();
}

CommandResult MenuFacility::set_icon(CommandCall& call) {
    CallArguments arguments("set_icon", call.message.payload);
    SCRIBANE_TRY_ASSIGN(entry, target(arguments, {MenuKind::Icon, MenuKind::Submenu}));
    SCRIBANE_TRY_ASSIGN(icon_value, arguments.optional("icon"));
    // Given, it goes through from_argument like any icon; absent, it removes the icon.
    if (icon_value) {
        SCRIBANE_TRY_ASSIGN(icon, images_->from_argument(*icon_value));
        entry->icon = std::move(icon);
    } else {
        entry->icon.reset();
    }
    changed();
    return Reply::null();
}

void MenuFacility::activate(MenuEntry& entry) {
    // A Check flips before the message is sent, and changed is not called here.
    if (entry.kind() == MenuKind::Check) entry.checked = !entry.checked;
    // The page receives the id as a JSON string, such as "save", on the entry's own channel; an
    // entry without a channel sends nothing.
    if (entry.channel) entry.channel->send(*sink_, json_string(entry.id()));
}

}  // namespace scribane::uskel
