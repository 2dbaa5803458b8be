// Every function of the core page-API script: the one command key and argument object it sends.
import { test } from "node:test";
import assert from "node:assert/strict";
import { makePage, settle } from "./page_env.mjs";

const main = (u) => u.window.getCurrentWindow();
const view = (u) => u.webview.getCurrentWebview();
const menu = (u) => new u.menu.Menu(5, "m");
const submenu = (u) => new u.menu.Submenu(6, "s");
const item = (u) => new u.menu.MenuItem(4, "i");
const tray = (u) => new u.tray.TrayIcon(8, "t1");
const noop = () => {};

// [function, call, command key, argument object]. Objects made in a row send nothing themselves.
const rows = [
  // app
  ["app.defaultWindowIcon", (u) => u.app.defaultWindowIcon(), "plugin:app|default_window_icon", {}],
  ["app.fetchDataStoreIdentifiers", (u) => u.app.fetchDataStoreIdentifiers(), "plugin:app|fetch_data_store_identifiers", {}],
  ["app.getBundleType", (u) => u.app.getBundleType(), "plugin:app|bundle_type", {}],
  ["app.getIdentifier", (u) => u.app.getIdentifier(), "plugin:app|identifier", {}],
  ["app.getName", (u) => u.app.getName(), "plugin:app|name", {}],
  ["app.getUskelVersion", (u) => u.app.getUskelVersion(), "plugin:app|uskel_version", {}],
  ["app.getVersion", (u) => u.app.getVersion(), "plugin:app|version", {}],
  ["app.hide", (u) => u.app.hide(), "plugin:app|app_hide", {}],
  ["app.onBackButtonPress", (u) => u.app.onBackButtonPress(noop), "plugin:app|register_listener",
    { event: "back-button", handler: "__CHANNEL__:1" }],
  ["app.removeDataStore", (u) => u.app.removeDataStore("ab-12"), "plugin:app|remove_data_store", { uuid: "ab-12" }],
  ["app.setDockVisibility", (u) => u.app.setDockVisibility(false), "plugin:app|set_dock_visibility", { visible: false }],
  ["app.setTheme", (u) => u.app.setTheme("dark"), "plugin:app|set_app_theme", { theme: "dark" }],
  ["app.show", (u) => u.app.show(), "plugin:app|app_show", {}],
  ["app.supportsMultipleWindows", (u) => u.app.supportsMultipleWindows(), "plugin:app|supports_multiple_windows", {}],

  // core
  ["core.invoke (own command)", (u) => u.core.invoke("read_text_file", { path: "/a.md" }), "read_text_file", { path: "/a.md" }],
  ["core.invoke (no arguments)", (u) => u.core.invoke("pick_open_path"), "pick_open_path", {}],
  ["core.addPluginListener", (u) => u.core.addPluginListener("menu", "opened", noop), "plugin:menu|register_listener",
    { event: "opened", handler: "__CHANNEL__:1" }],
  ["core.checkPermissions", (u) => u.core.checkPermissions("app"), "plugin:app|check_permissions", {}],
  ["core.requestPermissions", (u) => u.core.requestPermissions("window"), "plugin:window|request_permissions", {}],
  ["core.Resource#close", (u) => new u.core.Resource(7).close(), "plugin:resources|close", { rid: 7 }],
  ["core.PluginListener#unregister", (u) => new u.core.PluginListener("app", "back-button", 3).unregister(),
    "plugin:app|remove_listener", { event: "back-button", channelId: 3 }],

  // event
  ["event.emit", (u) => u.event.emit("saved", { n: 1 }), "plugin:event|emit", { event: "saved", payload: { n: 1 } }],
  ["event.emit (no payload)", (u) => u.event.emit("saved"), "plugin:event|emit", { event: "saved" }],
  ["event.emitTo (label text)", (u) => u.event.emitTo("main", "saved", 2), "plugin:event|emit_to",
    { target: { kind: "AnyLabel", label: "main" }, event: "saved", payload: 2 }],
  ["event.emitTo (Window target)", (u) => u.event.emitTo({ kind: "Window", label: "main" }, "saved"), "plugin:event|emit_to",
    { target: { kind: "Window", label: "main" }, event: "saved" }],
  ["event.emitTo (Any target)", (u) => u.event.emitTo({ kind: "Any" }, "saved"), "plugin:event|emit_to",
    { target: { kind: "Any" }, event: "saved" }],
  ["event.listen", (u) => u.event.listen("saved", noop), "plugin:event|listen",
    { event: "saved", target: { kind: "Any" }, handler: 1 }],
  ["event.listen (label target)", (u) => u.event.listen("saved", noop, { target: "main" }), "plugin:event|listen",
    { event: "saved", target: { kind: "AnyLabel", label: "main" }, handler: 1 }],
  ["event.once", (u) => u.event.once("saved", noop, { target: { kind: "Webview", label: "main" } }), "plugin:event|listen",
    { event: "saved", target: { kind: "Webview", label: "main" }, handler: 1 }],
  ["Window#listen", (u) => main(u).listen("uskel://resize", noop), "plugin:event|listen",
    { event: "uskel://resize", target: { kind: "Window", label: "main" }, handler: 1 }],
  ["WebviewWindow#once", (u) => u.webviewWindow.getCurrentWebviewWindow().once("uskel://focus", noop), "plugin:event|listen",
    { event: "uskel://focus", target: { kind: "WebviewWindow", label: "main" }, handler: 1 }],

  // image
  ["image.Image.new", (u) => u.image.Image.new(new Uint8Array([1, 2, 3, 4]), 1, 1), "plugin:image|new",
    { rgba: [1, 2, 3, 4], width: 1, height: 1 }],
  ["image.Image.fromBytes", (u) => u.image.Image.fromBytes(new Uint8Array([137, 80]).buffer), "plugin:image|from_bytes",
    { bytes: [137, 80] }],
  ["image.Image.fromPath", (u) => u.image.Image.fromPath("/icons/a.png"), "plugin:image|from_path", { path: "/icons/a.png" }],
  ["image.Image#rgba", (u) => new u.image.Image(3).rgba(), "plugin:image|rgba", { rid: 3 }],
  ["image.Image#size", (u) => new u.image.Image(3).size(), "plugin:image|size", { rid: 3 }],

  // menu: the 22 commands
  ["menu.Menu.new", (u) => u.menu.Menu.new({ id: "m", items: [item(u), { id: "x", text: "X" }] }), "plugin:menu|new",
    { kind: "Menu", options: { id: "m", items: [[4, "MenuItem"], { id: "x", text: "X" }] }, handler: "__CHANNEL__:1" }],
  ["menu.MenuItem.new (action kept page-side)", (u) => u.menu.MenuItem.new({ text: "Save", action: noop }), "plugin:menu|new",
    { kind: "MenuItem", options: { text: "Save" }, handler: "__CHANNEL__:1" }],
  ["menu.CheckMenuItem.new", (u) => u.menu.CheckMenuItem.new({ text: "A", checked: true }), "plugin:menu|new",
    { kind: "Check", options: { text: "A", checked: true }, handler: "__CHANNEL__:1" }],
  ["menu.IconMenuItem.new", (u) => u.menu.IconMenuItem.new({ text: "I", icon: new u.image.Image(9) }), "plugin:menu|new",
    { kind: "Icon", options: { text: "I", icon: 9 }, handler: "__CHANNEL__:1" }],
  ["menu.PredefinedMenuItem.new", (u) => u.menu.PredefinedMenuItem.new({ item: "Separator" }), "plugin:menu|new",
    { kind: "Predefined", options: { item: "Separator" }, handler: "__CHANNEL__:1" }],
  ["menu.Submenu.new", (u) => u.menu.Submenu.new({ text: "File" }), "plugin:menu|new",
    { kind: "Submenu", options: { text: "File" }, handler: "__CHANNEL__:1" }],
  ["menu.Menu.default", (u) => u.menu.Menu.default(), "plugin:menu|create_default", {}],
  ["Menu#append", (u) => menu(u).append([item(u), submenu(u)]), "plugin:menu|append",
    { rid: 5, kind: "Menu", items: [[4, "MenuItem"], [6, "Submenu"]] }],
  ["Menu#prepend", (u) => menu(u).prepend(item(u)), "plugin:menu|prepend", { rid: 5, kind: "Menu", items: [[4, "MenuItem"]] }],
  ["Submenu#insert", (u) => submenu(u).insert([item(u)], 2), "plugin:menu|insert",
    { rid: 6, kind: "Submenu", items: [[4, "MenuItem"]], position: 2 }],
  ["Menu#remove", (u) => menu(u).remove(item(u)), "plugin:menu|remove", { rid: 5, kind: "Menu", item: [4, "MenuItem"] }],
  ["Menu#removeAt", (u) => menu(u).removeAt(1), "plugin:menu|remove_at", { rid: 5, kind: "Menu", position: 1 }],
  ["Menu#items", (u) => menu(u).items(), "plugin:menu|items", { rid: 5, kind: "Menu" }],
  ["Submenu#get", (u) => submenu(u).get("x"), "plugin:menu|get", { rid: 6, kind: "Submenu", id: "x" }],
  ["Menu#popup", (u) => menu(u).popup(new u.dpi.LogicalPosition(10, 20), main(u)), "plugin:menu|popup",
    { rid: 5, kind: "Menu", window: "main", at: { Logical: { x: 10, y: 20 } } }],
  ["Menu#popup (at the cursor)", (u) => menu(u).popup(), "plugin:menu|popup", { rid: 5, kind: "Menu", window: null, at: null }],
  ["Menu#setAsAppMenu", (u) => menu(u).setAsAppMenu(), "plugin:menu|set_as_app_menu", { rid: 5 }],
  ["Menu#setAsWindowMenu", (u) => menu(u).setAsWindowMenu(main(u)), "plugin:menu|set_as_window_menu", { rid: 5, window: "main" }],
  ["Submenu#setAsWindowsMenuForNSApp", (u) => submenu(u).setAsWindowsMenuForNSApp(), "plugin:menu|set_as_windows_menu_for_nsapp", { rid: 6 }],
  ["Submenu#setAsHelpMenuForNSApp", (u) => submenu(u).setAsHelpMenuForNSApp(), "plugin:menu|set_as_help_menu_for_nsapp", { rid: 6 }],
  ["MenuItem#text", (u) => item(u).text(), "plugin:menu|text", { rid: 4, kind: "MenuItem" }],
  ["MenuItem#setText", (u) => item(u).setText("Open"), "plugin:menu|set_text", { rid: 4, kind: "MenuItem", text: "Open" }],
  ["MenuItem#isEnabled", (u) => item(u).isEnabled(), "plugin:menu|is_enabled", { rid: 4, kind: "MenuItem" }],
  ["Submenu#setEnabled", (u) => submenu(u).setEnabled(false), "plugin:menu|set_enabled", { rid: 6, kind: "Submenu", enabled: false }],
  ["MenuItem#setAccelerator", (u) => item(u).setAccelerator("Ctrl+S"), "plugin:menu|set_accelerator",
    { rid: 4, kind: "MenuItem", accelerator: "Ctrl+S" }],
  ["CheckMenuItem#isChecked", (u) => new u.menu.CheckMenuItem(2, "c").isChecked(), "plugin:menu|is_checked", { rid: 2, kind: "Check" }],
  ["CheckMenuItem#setChecked", (u) => new u.menu.CheckMenuItem(2, "c").setChecked(true), "plugin:menu|set_checked",
    { rid: 2, kind: "Check", checked: true }],
  ["IconMenuItem#setIcon", (u) => new u.menu.IconMenuItem(3, "ic").setIcon(new u.image.Image(9)), "plugin:menu|set_icon",
    { rid: 3, kind: "Icon", icon: 9 }],

  // path
  ["path.resolveResource", (u) => u.path.resolveResource("docs/a.md"), "plugin:path|resolve_directory",
    { directory: 11, path: "docs/a.md" }],
  ["path.basename", (u) => u.path.basename("/d/a.md", ".md"), "plugin:path|basename", { path: "/d/a.md", ext: ".md" }],
  ["path.basename (no extension)", (u) => u.path.basename("/d/a.md"), "plugin:path|basename", { path: "/d/a.md" }],
  ["path.dirname", (u) => u.path.dirname("/d/a.md"), "plugin:path|dirname", { path: "/d/a.md" }],
  ["path.extname", (u) => u.path.extname("/d/a.md"), "plugin:path|extname", { path: "/d/a.md" }],
  ["path.isAbsolute", (u) => u.path.isAbsolute("d"), "plugin:path|is_absolute", { path: "d" }],
  ["path.join", (u) => u.path.join("/d", "e", "a.md"), "plugin:path|join", { paths: ["/d", "e", "a.md"] }],
  ["path.normalize", (u) => u.path.normalize("/d/../a"), "plugin:path|normalize", { path: "/d/../a" }],
  ["path.resolve", (u) => u.path.resolve("d", "a"), "plugin:path|resolve", { paths: ["d", "a"] }],

  // tray: the 12 commands
  ["tray.TrayIcon.new", (u) => u.tray.TrayIcon.new({ id: "t1", tooltip: "Hi", icon: new u.image.Image(2), menu: menu(u), action: noop }),
    "plugin:tray|new", { options: { id: "t1", tooltip: "Hi", icon: 2, menu: [5, "Menu"] }, handler: "__CHANNEL__:1" }],
  ["tray.TrayIcon.getById", (u) => u.tray.TrayIcon.getById("t1"), "plugin:tray|get_by_id", { id: "t1" }],
  ["tray.TrayIcon.removeById", (u) => u.tray.TrayIcon.removeById("t1"), "plugin:tray|remove_by_id", { id: "t1" }],
  ["TrayIcon#setIcon", (u) => tray(u).setIcon("/i.png"), "plugin:tray|set_icon", { rid: 8, icon: "/i.png" }],
  ["TrayIcon#setMenu", (u) => tray(u).setMenu(menu(u)), "plugin:tray|set_menu", { rid: 8, menu: [5, "Menu"] }],
  ["TrayIcon#setMenu (none)", (u) => tray(u).setMenu(null), "plugin:tray|set_menu", { rid: 8, menu: null }],
  ["TrayIcon#setTooltip", (u) => tray(u).setTooltip("T"), "plugin:tray|set_tooltip", { rid: 8, tooltip: "T" }],
  ["TrayIcon#setTitle", (u) => tray(u).setTitle("T"), "plugin:tray|set_title", { rid: 8, title: "T" }],
  ["TrayIcon#setVisible", (u) => tray(u).setVisible(true), "plugin:tray|set_visible", { rid: 8, visible: true }],
  ["TrayIcon#setTempDirPath", (u) => tray(u).setTempDirPath("/tmp"), "plugin:tray|set_temp_dir_path", { rid: 8, path: "/tmp" }],
  ["TrayIcon#setIconAsTemplate", (u) => tray(u).setIconAsTemplate(true), "plugin:tray|set_icon_as_template", { rid: 8, asTemplate: true }],
  ["TrayIcon#setIconWithAsTemplate", (u) => tray(u).setIconWithAsTemplate(new u.image.Image(2), false),
    "plugin:tray|set_icon_with_as_template", { rid: 8, icon: 2, asTemplate: false }],
  ["TrayIcon#setMenuOnLeftClick", (u) => tray(u).setMenuOnLeftClick(false), "plugin:tray|set_show_menu_on_left_click", { rid: 8, onLeft: false }],
  ["TrayIcon#setShowMenuOnLeftClick", (u) => tray(u).setShowMenuOnLeftClick(true), "plugin:tray|set_show_menu_on_left_click", { rid: 8, onLeft: true }],

  // webview
  ["webview.getAllWebviews", (u) => u.webview.getAllWebviews(), "plugin:webview|get_all_webviews", {}],
  ["new Webview", (u) => new u.webview.Webview(main(u), "side", { x: 1, url: "a.html" }), "plugin:webview|create_webview",
    { windowLabel: "main", options: { x: 1, url: "a.html", label: "side" } }],
  ["Webview#position", (u) => view(u).position(), "plugin:webview|webview_position", { label: "main" }],
  ["Webview#size", (u) => view(u).size(), "plugin:webview|webview_size", { label: "main" }],
  ["Webview#close", (u) => view(u).close(), "plugin:webview|webview_close", { label: "main" }],
  ["Webview#setSize", (u) => view(u).setSize(new u.dpi.PhysicalSize(3, 4)), "plugin:webview|set_webview_size",
    { label: "main", value: { Physical: { width: 3, height: 4 } } }],
  ["Webview#setPosition", (u) => view(u).setPosition(new u.dpi.LogicalPosition(1, 2)), "plugin:webview|set_webview_position",
    { label: "main", value: { Logical: { x: 1, y: 2 } } }],
  ["Webview#setFocus", (u) => view(u).setFocus(), "plugin:webview|set_webview_focus", { label: "main" }],
  ["Webview#setAutoResize", (u) => view(u).setAutoResize(true), "plugin:webview|set_webview_auto_resize", { label: "main", value: true }],
  ["Webview#hide", (u) => view(u).hide(), "plugin:webview|webview_hide", { label: "main" }],
  ["Webview#show", (u) => view(u).show(), "plugin:webview|webview_show", { label: "main" }],
  ["Webview#setZoom", (u) => view(u).setZoom(1.5), "plugin:webview|set_webview_zoom", { label: "main", value: 1.5 }],
  ["Webview#reparent", (u) => view(u).reparent("other"), "plugin:webview|reparent", { label: "main", window: "other" }],
  ["Webview#clearAllBrowsingData", (u) => view(u).clearAllBrowsingData(), "plugin:webview|clear_all_browsing_data", { label: "main" }],
  ["Webview#setBackgroundColor", (u) => view(u).setBackgroundColor([1, 2, 3]), "plugin:webview|set_webview_background_color",
    { label: "main", color: [1, 2, 3] }],

  // webviewWindow
  ["new WebviewWindow", (u) => new u.webviewWindow.WebviewWindow("w2", { url: "b.html" }), "plugin:webview|create_webview_window",
    { options: { url: "b.html", label: "w2" } }],
  ["webviewWindow.getAllWebviewWindows", (u) => u.webviewWindow.getAllWebviewWindows(), "plugin:window|get_all_windows", {}],
  ["WebviewWindow#setZoom", (u) => u.webviewWindow.getCurrentWebviewWindow().setZoom(2), "plugin:webview|set_webview_zoom",
    { label: "main", value: 2 }],
  ["WebviewWindow#setSize (window's)", (u) => u.webviewWindow.getCurrentWebviewWindow().setSize(new u.dpi.LogicalSize(5, 6)),
    "plugin:window|set_size", { label: "main", value: { Logical: { width: 5, height: 6 } } }],

  // window module functions
  ["window.availableMonitors", (u) => u.window.availableMonitors(), "plugin:window|available_monitors", {}],
  ["window.currentMonitor", (u) => u.window.currentMonitor(), "plugin:window|current_monitor", {}],
  ["window.cursorPosition", (u) => u.window.cursorPosition(), "plugin:window|cursor_position", {}],
  ["window.getAllWindows", (u) => u.window.getAllWindows(), "plugin:window|get_all_windows", {}],
  ["window.monitorFromPoint", (u) => u.window.monitorFromPoint(10, 20), "plugin:window|monitor_from_point", { x: 10, y: 20 }],
  ["window.primaryMonitor", (u) => u.window.primaryMonitor(), "plugin:window|primary_monitor", {}],
  ["new Window", (u) => new u.window.Window("w2", { title: "T", parent: main(u) }), "plugin:window|create",
    { options: { title: "T", parent: "main", label: "w2" } }],

  // window methods with exceptions to {label} / {label, value}
  ["Window#clearEffects", (u) => main(u).clearEffects(), "plugin:window|set_effects", { label: "main", value: null }],
  ["Window#requestUserAttention (none)", (u) => main(u).requestUserAttention(null), "plugin:window|request_user_attention",
    { label: "main", value: null }],
  ["Window#requestUserAttention (Critical)", (u) => main(u).requestUserAttention(u.window.UserAttentionType.Critical),
    "plugin:window|request_user_attention", { label: "main", value: { type: "Critical" } }],
  ["Window#requestUserAttention (Informational)", (u) => main(u).requestUserAttention(u.window.UserAttentionType.Informational),
    "plugin:window|request_user_attention", { label: "main", value: { type: "Informational" } }],
  ["Window#setSize", (u) => main(u).setSize(new u.window.LogicalSize(800, 600)), "plugin:window|set_size",
    { label: "main", value: { Logical: { width: 800, height: 600 } } }],
  ["Window#setSize (Size wrapper)", (u) => main(u).setSize(new u.dpi.Size(new u.dpi.PhysicalSize(8, 6))), "plugin:window|set_size",
    { label: "main", value: { Physical: { width: 8, height: 6 } } }],
  ["Window#setMinSize", (u) => main(u).setMinSize(new u.window.PhysicalSize(900, 600)), "plugin:window|set_min_size",
    { label: "main", value: { Physical: { width: 900, height: 600 } } }],
  ["Window#setMinSize (none)", (u) => main(u).setMinSize(null), "plugin:window|set_min_size", { label: "main", value: null }],
  ["Window#setMaxSize", (u) => main(u).setMaxSize(new u.window.LogicalSize(1, 2)), "plugin:window|set_max_size",
    { label: "main", value: { Logical: { width: 1, height: 2 } } }],
  ["Window#setPosition", (u) => main(u).setPosition(new u.window.PhysicalPosition(3, 4)), "plugin:window|set_position",
    { label: "main", value: { Physical: { x: 3, y: 4 } } }],
  ["Window#setCursorPosition", (u) => main(u).setCursorPosition(new u.window.LogicalPosition(5, 6)), "plugin:window|set_cursor_position",
    { label: "main", value: { Logical: { x: 5, y: 6 } } }],
  ["Window#setSizeConstraints", (u) => main(u).setSizeConstraints({ minWidth: 300, maxHeight: 900 }), "plugin:window|set_size_constraints",
    { label: "main", value: { minWidth: 300, minHeight: null, maxWidth: null, maxHeight: 900 } }],
  ["Window#setIcon (image)", (u) => main(u).setIcon(new u.image.Image(12)), "plugin:window|set_icon", { label: "main", value: 12 }],
  ["Window#setIcon (bytes)", (u) => main(u).setIcon(new Uint8Array([1, 2])), "plugin:window|set_icon", { label: "main", value: [1, 2] }],
  ["Window#setOverlayIcon", (u) => main(u).setOverlayIcon("/o.png"), "plugin:window|set_overlay_icon", { label: "main", value: "/o.png" }],
  ["Window#setOverlayIcon (none)", (u) => main(u).setOverlayIcon(), "plugin:window|set_overlay_icon", { label: "main" }],
  ["Window#setBackgroundColor", (u) => main(u).setBackgroundColor([0, 0, 0, 255]), "plugin:window|set_background_color",
    { color: [0, 0, 0, 255] }],
];

// The Window methods that send {label}, or {label, value} when they take one argument.
const windowLabelOnly = [
  "activityName", "center", "close", "destroy", "hide", "innerPosition", "innerSize", "isAlwaysOnTop", "isClosable",
  "isDecorated", "isEnabled", "isFocused", "isFullscreen", "isMaximizable", "isMaximized", "isMinimizable", "isMinimized",
  "isResizable", "isVisible", "maximize", "minimize", "outerPosition", "outerSize", "scaleFactor", "sceneIdentifier",
  "setFocus", "show", "startDragging", "theme", "title", "toggleMaximize", "unmaximize", "unminimize",
];
const windowWithValue = [
  "setAlwaysOnBottom", "setAlwaysOnTop", "setBadgeCount", "setBadgeLabel", "setClosable", "setContentProtected",
  "setCursorGrab", "setCursorIcon", "setCursorVisible", "setDecorations", "setEffects", "setEnabled", "setFocusable",
  "setFullscreen", "setIgnoreCursorEvents", "setMaximizable", "setMinimizable", "setProgressBar", "setResizable",
  "setShadow", "setSimpleFullscreen", "setSkipTaskbar", "setTheme", "setTitle", "setTitleBarStyle",
  "setVisibleOnAllWorkspaces", "startResizeDragging",
];
const snake = (name) => name.replace(/[A-Z]/g, (c) => "_" + c.toLowerCase());
for (const name of windowLabelOnly) {
  rows.push([`Window#${name}`, (u) => main(u)[name](), `plugin:window|${snake(name)}`, { label: "main" }]);
}
for (const name of windowWithValue) {
  rows.push([`Window#${name}`, (u) => main(u)[name]("v"), `plugin:window|${snake(name)}`, { label: "main", value: "v" }]);
}

const directories = [
  "audioDir", "cacheDir", "configDir", "dataDir", "localDataDir", "documentDir", "downloadDir", "pictureDir",
  "publicDir", "videoDir", "resourceDir", "tempDir", "appConfigDir", "appDataDir", "appLocalDataDir", "appCacheDir",
  "appLogDir", "desktopDir", "executableDir", "fontDir", "homeDir", "runtimeDir", "templateDir",
];
directories.forEach((name, index) => {
  rows.push([`path.${name}`, (u) => u.path[name](), "plugin:path|resolve_directory", { directory: index + 1 }]);
});

// Replies shaped as the shell gives them, so that the result conversions run too.
function replyFor(call) {
  if (/^plugin:(menu\|(new|create_default)|tray\|new)$/.test(call.cmd)) {
    return [1, "id"];
  }
  if (call.cmd === "plugin:event|listen") {
    return 1;
  }
  return null;
}

test("every function sends its command key and arguments", async (t) => {
  for (const [name, call, cmd, args] of rows) {
    await t.test(name, async () => {
      const page = makePage();
      page.respond = replyFor;
      await call(page.api);
      await settle();
      assert.equal(page.calls.length, 1, `calls: ${page.calls.map((c) => c.cmd).join(", ")}`);
      assert.equal(page.calls[0].cmd, cmd);
      assert.deepEqual(page.calls[0].args, args);
    });
  }
});

test("the Window class offers the 71 command methods and no others besides its event methods", () => {
  const page = makePage();
  const names = Object.getOwnPropertyNames(page.api.window.Window.prototype).filter((n) => n !== "constructor");
  const events = ["listen", "once", "emit", "emitTo"];
  const special = ["clearEffects", "requestUserAttention", "setBackgroundColor", "setCursorPosition", "setIcon", "setMaxSize",
    "setMinSize", "setOverlayIcon", "setPosition", "setSize", "setSizeConstraints"];
  const expected = [...windowLabelOnly, ...windowWithValue, ...special];
  assert.equal(expected.length, 71);
  assert.deepEqual(names.filter((n) => !events.includes(n)).sort(), expected.sort());
});

test("invoke passes the options through untouched", async () => {
  const page = makePage();
  const options = { headers: { "X-A": "1" } };
  await page.api.core.invoke("write_text_file", { path: "/a", contents: "x" }, options);
  assert.equal(page.last().options, options);
});

test("sep and delimiter come from the hooks without a command", () => {
  const page = makePage();
  assert.equal(page.api.path.sep(), "/");
  assert.equal(page.api.path.delimiter(), ":");
  assert.equal(page.api.core.convertFileSrc("/a b.md"), "asset://localhost/%2Fa%20b.md");
  assert.equal(page.api.core.convertFileSrc("/a", "stream"), "stream://localhost/%2Fa");
  assert.equal(page.api.core.isUskel(), true);
  assert.equal(page.calls.length, 0);
});

test("a bad event target or size is refused before anything is sent", async () => {
  const page = makePage();
  const u = page.api;
  const typeError = { name: "TypeError" };
  await assert.rejects(u.event.emitTo({ kind: "Nowhere" }, "e"), typeError);
  await assert.rejects(u.window.getCurrentWindow().setSize({ width: 1, height: 2 }), typeError);
  await assert.rejects(u.window.getCurrentWindow().setPosition(null), typeError);
  assert.equal(page.calls.length, 0);
});
