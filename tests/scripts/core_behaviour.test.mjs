// The global object's shape, reply conversions, channels, listeners and object creation.
import { test } from "node:test";
import assert from "node:assert/strict";
import vm from "node:vm";
import { makePage, settle, coreSource, dialogSource } from "./page_env.mjs";

const members = {
  app: ["BundleType", "defaultWindowIcon", "fetchDataStoreIdentifiers", "getBundleType", "getIdentifier", "getName",
    "getUskelVersion", "getVersion", "hide", "onBackButtonPress", "removeDataStore", "setDockVisibility", "setTheme",
    "show", "supportsMultipleWindows"],
  core: ["Channel", "PluginListener", "Resource", "SERIALIZE_TO_IPC_FN", "addPluginListener", "checkPermissions",
    "convertFileSrc", "invoke", "isUskel", "requestPermissions", "transformCallback"],
  dpi: ["LogicalPosition", "LogicalSize", "PhysicalPosition", "PhysicalSize", "Position", "Size"],
  event: ["UskelEvent", "emit", "emitTo", "listen", "once"],
  image: ["Image", "transformImage"],
  menu: ["CheckMenuItem", "IconMenuItem", "Menu", "MenuItem", "NativeIcon", "PredefinedMenuItem", "Submenu", "itemFromKind"],
  mocks: ["clearMocks", "mockConvertFileSrc", "mockIPC", "mockWindows"],
  path: ["BaseDirectory", "audioDir", "cacheDir", "configDir", "dataDir", "localDataDir", "documentDir", "downloadDir",
    "pictureDir", "publicDir", "videoDir", "resourceDir", "tempDir", "appConfigDir", "appDataDir", "appLocalDataDir",
    "appCacheDir", "appLogDir", "desktopDir", "executableDir", "fontDir", "homeDir", "runtimeDir", "templateDir",
    "basename", "delimiter", "dirname", "extname", "isAbsolute", "join", "normalize", "resolve", "resolveResource", "sep"],
  tray: ["TrayIcon"],
  webview: ["Webview", "getAllWebviews", "getCurrentWebview"],
  webviewWindow: ["WebviewWindow", "getAllWebviewWindows", "getCurrentWebviewWindow"],
  window: ["CloseRequestedEvent", "Effect", "EffectState", "LogicalPosition", "LogicalSize", "PhysicalPosition",
    "PhysicalSize", "ProgressBarStatus", "UserAttentionType", "Window", "availableMonitors", "currentMonitor",
    "cursorPosition", "getAllWindows", "getCurrentWindow", "monitorFromPoint", "primaryMonitor"],
  dialog: ["ask", "confirm", "message", "open", "save"],
};

test("the global object holds the modules in order, dialog last and hidden", () => {
  const page = makePage();
  const u = page.api;
  assert.deepEqual(Object.getOwnPropertyNames(u), Object.keys(members));
  assert.deepEqual(Object.keys(u), Object.keys(members).slice(0, 12));
  assert.equal(page.window.__USKEL_IIFE__, u);
  assert.equal(page.window.__USKEL_PLUGIN_DIALOG__, u.dialog);
  const descriptor = Object.getOwnPropertyDescriptor(u, "dialog");
  assert.deepEqual([descriptor.writable, descriptor.enumerable, descriptor.configurable], [false, false, false]);
  assert.ok(!("get" in descriptor));
});

test("every module is frozen, has no prototype and lists its members in order", () => {
  const u = makePage().api;
  for (const [name, expected] of Object.entries(members)) {
    const mod = u[name];
    assert.ok(Object.isFrozen(mod), name);
    assert.equal(Object.getPrototypeOf(mod), null, name);
    assert.deepEqual(Object.keys(mod), expected, name);
  }
  assert.throws(() => { "use strict"; u.window.getCurrentWindow = null; }, { name: "TypeError" });
});

test("enumerations", () => {
  const u = makePage().api;
  assert.deepEqual(Object.keys(u.app.BundleType), ["Nsis", "Msi", "Deb", "Rpm", "AppImage", "App"]);
  assert.equal(Object.keys(u.menu.NativeIcon).length, 56);
  assert.deepEqual(Object.values(u.path.BaseDirectory), Array.from({ length: 23 }, (_, i) => i + 1));
  assert.equal(u.path.BaseDirectory.Resource, 11);
  assert.deepEqual(Object.values(u.event.UskelEvent), ["resize", "move", "close-requested", "destroyed", "focus", "blur",
    "scale-change", "theme-changed", "window-created", "suspended", "resumed", "webview-created", "drag-enter",
    "drag-over", "drag-drop", "drag-leave"].map((e) => "uskel://" + e));
  assert.equal(u.core.SERIALIZE_TO_IPC_FN, "__USKEL_TO_IPC_KEY__");
});

test("sizes and positions convert by the scale factor and serialise as the bridge expects", () => {
  const { dpi } = makePage().api;
  const logical = new dpi.LogicalSize(100, 50);
  const physical = logical.toPhysical(1.5);
  assert.deepEqual([physical.type, physical.width, physical.height], ["Physical", 150, 75]);
  assert.deepEqual([physical.toLogical(1.5).width, physical.toLogical(1.5).type], [100, "Logical"]);
  const position = new dpi.PhysicalPosition({ x: 30, y: 60 }).toLogical(2);
  assert.deepEqual([position.type, position.x, position.y], ["Logical", 15, 30]);
  const size = new dpi.Size(logical);
  assert.equal(size.toPhysical(2).width, 200);
  assert.equal(JSON.stringify(size), JSON.stringify(size["__USKEL_TO_IPC_KEY__"]()));
  assert.equal(JSON.stringify(size), '{"Logical":{"width":100,"height":50}}');
  assert.equal(JSON.stringify(new dpi.Position(position)), '{"Logical":{"x":15,"y":30}}');
});

test("replies that name sizes, positions, monitors and resources become module objects", async () => {
  const page = makePage();
  const u = page.api;
  const monitor = { name: "M", scaleFactor: 2, position: { x: 0, y: 0 }, size: { width: 3840, height: 2160 },
    workArea: { position: { x: 0, y: 40 }, size: { width: 3840, height: 2120 } } };
  const replies = {
    "plugin:window|inner_size": { width: 1280, height: 800 },
    "plugin:window|outer_position": { x: 5, y: 6 },
    "plugin:window|cursor_position": { x: 7, y: 8 },
    "plugin:window|current_monitor": monitor,
    "plugin:window|available_monitors": [monitor, monitor],
    "plugin:window|primary_monitor": null,
    "plugin:window|get_all_windows": ["main", "other"],
    "plugin:webview|get_all_webviews": [{ windowLabel: "main", label: "main" }],
    "plugin:webview|webview_size": { width: 10, height: 20 },
    "plugin:image|from_path": 41,
    "plugin:image|rgba": [1, 2, 3, 4],
    "plugin:app|default_window_icon": 2,
    "plugin:menu|items": [[1, "a", "MenuItem"], [2, "b", "Check"], [3, "c", "Submenu"], [4, "d", "Predefined"], [5, "e", "Icon"]],
    "plugin:menu|get": null,
    "plugin:tray|new": [9, "t1"],
    "plugin:tray|get_by_id": 9,
  };
  page.respond = (call) => replies[call.cmd];
  const w = u.window.getCurrentWindow();

  const inner = await w.innerSize();
  assert.ok(inner instanceof u.window.PhysicalSize);
  assert.equal(inner.toLogical(2).width, 640);
  assert.ok((await w.outerPosition()) instanceof u.dpi.PhysicalPosition);
  assert.equal((await u.window.cursorPosition()).y, 8);
  const current = await u.window.currentMonitor();
  assert.ok(current.size instanceof u.dpi.PhysicalSize && current.workArea.position instanceof u.dpi.PhysicalPosition);
  assert.deepEqual([current.name, current.scaleFactor, current.workArea.position.y], ["M", 2, 40]);
  assert.equal((await u.window.availableMonitors()).length, 2);
  assert.equal(await u.window.primaryMonitor(), null);
  assert.deepEqual((await u.window.getAllWindows()).map((x) => x.label), ["main", "other"]);
  assert.ok((await u.webviewWindow.getAllWebviewWindows())[1] instanceof u.webviewWindow.WebviewWindow);
  const [webview] = await u.webview.getAllWebviews();
  assert.deepEqual([webview.label, webview.window.label], ["main", "main"]);
  assert.ok((await webview.size()) instanceof u.dpi.PhysicalSize);

  const image = await u.image.Image.fromPath("/a.png");
  assert.ok(image instanceof u.image.Image && image instanceof u.core.Resource);
  assert.equal(image.rid, 41);
  assert.deepEqual(Array.from(await image.rgba()), [1, 2, 3, 4]);
  assert.equal((await u.app.defaultWindowIcon()).rid, 2);
  assert.equal(u.image.transformImage(image), 41);

  const items = await new u.menu.Menu(1, "m").items();
  const kinds = [u.menu.MenuItem, u.menu.CheckMenuItem, u.menu.Submenu, u.menu.PredefinedMenuItem, u.menu.IconMenuItem];
  items.forEach((entry, i) => assert.ok(entry instanceof kinds[i]));
  assert.deepEqual(items.map((x) => [x.rid, x.id, x.kind]),
    [[1, "a", "MenuItem"], [2, "b", "Check"], [3, "c", "Submenu"], [4, "d", "Predefined"], [5, "e", "Icon"]]);
  assert.equal(await new u.menu.Menu(1, "m").get("zz"), null);

  const tray = await u.tray.TrayIcon.new({ id: "t1" });
  assert.deepEqual([tray.rid, tray.id], [9, "t1"]);
  assert.equal((await u.tray.TrayIcon.getById("t1")).rid, 9);
});

test("a channel hands messages to its handler in number order whatever the arrival order", () => {
  const page = makePage();
  const got = [];
  const channel = new page.api.core.Channel((m) => got.push(m));
  assert.equal(JSON.stringify({ c: channel }), `{"c":"__CHANNEL__:${channel.id}"}`);
  const send = (value) => page.fire(channel.id, value);
  send({ index: 2, message: "c" });
  send({ index: 0, message: "a" });
  assert.deepEqual(got, ["a"]);
  send({ index: 4, end: true });
  send({ index: 0, message: "duplicate" });
  send({ index: 3, message: "d" });
  assert.deepEqual(page.unregistered, []);
  send({ index: 1, message: "b" });
  assert.deepEqual(got, ["a", "b", "c", "d"]);
  assert.deepEqual(page.unregistered, [channel.id]);
});

test("a channel's handler can be set later and ignores malformed messages", () => {
  const page = makePage();
  const channel = new page.api.core.Channel();
  const got = [];
  channel.onmessage = (m) => got.push(m);
  page.fire(channel.id, "not a message");
  page.fire(channel.id, { index: 0, message: 1 });
  assert.deepEqual(got, [1]);
});

test("a plugin listener falls back to registerListener only when register_listener fails", async (t) => {
  await t.test("first try succeeds", async () => {
    const page = makePage();
    const listener = await page.api.app.onBackButtonPress(() => {});
    assert.deepEqual(page.calls.map((c) => c.cmd), ["plugin:app|register_listener"]);
    assert.deepEqual([listener.plugin, listener.event, listener.channelId], ["app", "back-button", 1]);
    await listener.unregister();
    assert.deepEqual(page.last().args, { event: "back-button", channelId: 1 });
  });
  await t.test("first try fails", async () => {
    const page = makePage();
    page.respond = (call) => {
      if (call.cmd.endsWith("|register_listener")) throw "plugin app not found";
      return null;
    };
    await page.api.core.addPluginListener("app", "back-button", () => {});
    assert.deepEqual(page.calls.map((c) => c.cmd), ["plugin:app|register_listener", "plugin:app|registerListener"]);
    assert.deepEqual(page.calls[1].args, page.calls[0].args);
  });
  await t.test("both tries fail", async () => {
    const page = makePage();
    page.respond = (call) => { throw `Command ${call.cmd} not allowed by ACL`; };
    await assert.rejects(page.api.app.onBackButtonPress(() => {}),
      (e) => e === "Command plugin:app|registerListener not allowed by ACL");
  });
});

test("stopping a listener drops the page-side registration, then sends unlisten", async () => {
  const page = makePage();
  page.respond = (call) => (call.cmd === "plugin:event|listen" ? 17 : null);
  const stop = await page.api.event.listen("saved", () => {});
  await stop();
  assert.deepEqual(page.droppedListeners, [["saved", 17]]);
  assert.equal(page.last().cmd, "plugin:event|unlisten");
  assert.deepEqual(page.last().args, { event: "saved", eventId: 17 });
});

test("once delivers one event and then unlistens", async () => {
  const page = makePage();
  page.respond = (call) => (call.cmd === "plugin:event|listen" ? 5 : null);
  const got = [];
  await page.api.event.once("saved", (e) => got.push(e.payload));
  const handlerId = page.calls[0].args.handler;
  page.fire(handlerId, { event: "saved", id: 5, payload: "one" });
  page.fire(handlerId, { event: "saved", id: 5, payload: "two" });
  await settle();
  assert.deepEqual(got, ["one"]);
  assert.deepEqual(page.calls.map((c) => c.cmd), ["plugin:event|listen", "plugin:event|unlisten"]);
});

test("a window or webview whose creation is refused reports uskel://error with the refusal", async (t) => {
  const cases = [
    ["Window", (u) => new u.window.Window("second"), "plugin:window|create"],
    ["WebviewWindow", (u) => new u.webviewWindow.WebviewWindow("second", { url: "x" }), "plugin:webview|create_webview_window"],
    ["Webview", (u) => new u.webview.Webview(u.window.getCurrentWindow(), "side", {}), "plugin:webview|create_webview"],
  ];
  for (const [name, make, cmd] of cases) {
    await t.test(name, async () => {
      const page = makePage();
      page.respond = (call) => { throw `Command ${call.cmd} not allowed by ACL`; };
      const object = make(page.api);
      const errors = [];
      await object.once("uskel://error", (e) => errors.push(e));
      await settle();
      assert.deepEqual(page.calls.map((c) => c.cmd), [cmd]);
      assert.equal(errors.length, 1);
      assert.equal(errors[0].event, "uskel://error");
      assert.equal(errors[0].payload, `Command ${cmd} not allowed by ACL`);
    });
  }
  await t.test("success reports nothing", async () => {
    const page = makePage();
    const errors = [];
    const w = new page.api.window.Window("second");
    await w.listen("uskel://error", (e) => errors.push(e));
    await settle();
    assert.deepEqual(errors, []);
  });
});

test("mocks let a page run without the shell and clearMocks undoes them", async () => {
  const page = makePage({ bridge: false });
  const u = page.api;
  assert.equal(u.core.isUskel(), false);
  await assert.rejects(u.app.getName(), /__USKEL_INTERNALS__ is missing/);
  const seen = [];
  u.mocks.mockIPC((cmd, args) => {
    seen.push([cmd, args]);
    return cmd === "plugin:window|title" ? "Mocked" : null;
  });
  u.mocks.mockWindows("main");
  u.mocks.mockConvertFileSrc("linux");
  assert.equal(await u.window.getCurrentWindow().title(), "Mocked");
  assert.equal(seen[0][0], "plugin:window|title");
  assert.equal(u.core.convertFileSrc("/a"), "asset://localhost/%2Fa");
  const stop = await u.event.listen("x", () => {});
  await stop();
  u.mocks.clearMocks();
  assert.equal(page.window.__USKEL_INTERNALS__.invoke, undefined);
  await assert.rejects(u.app.getName());
});

test("clearMocks restores the shell's own hooks", async () => {
  const page = makePage();
  const original = page.window.__USKEL_INTERNALS__.invoke;
  page.api.mocks.mockIPC(() => "mocked");
  assert.equal(await page.api.app.getName(), "mocked");
  page.api.mocks.clearMocks();
  assert.equal(page.window.__USKEL_INTERNALS__.invoke, original);
  await page.api.app.getName();
  assert.equal(page.last().cmd, "plugin:app|name");
});

test("the scripts are plain ASCII, end with a newline and leak only their globals", () => {
  for (const source of [coreSource, dialogSource]) {
    assert.ok(/^[\x00-\x7f]*$/.test(source));
    assert.ok(source.endsWith("\n"));
  }
  const context = {};
  context.window = context;
  vm.createContext(context);
  const before = Object.getOwnPropertyNames(context);
  vm.runInContext(coreSource, context);
  vm.runInContext(dialogSource, context);
  const added = Object.getOwnPropertyNames(context).filter((n) => !before.includes(n));
  assert.deepEqual(added.sort(), ["__USKEL_IIFE__", "__USKEL_PLUGIN_DIALOG__", "__USKEL__"]);
});
