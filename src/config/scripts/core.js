// Core page-API script: builds window.__USKEL__, whose modules turn calls into shell commands.
// Plain ASCII, no build step. Every command goes through __USKEL_INTERNALS__.invoke, which the
// bridge script installs before this script runs; nothing here is trusted by the shell.
(function () {
  "use strict";

  var SERIALIZE_TO_IPC_FN = "__USKEL_TO_IPC_KEY__";

  // The hooks are looked up on every call, so that mocks installed later take effect.
  function hooks() {
    var internals = window.__USKEL_INTERNALS__;
    if (internals === undefined || internals === null) {
      throw new Error("__USKEL_INTERNALS__ is missing: not running in the shell and no mocks installed");
    }
    return internals;
  }

  // Frozen module object without a prototype, members in the given order.
  function module(members) {
    var object = Object.create(null);
    Object.keys(members).forEach(function (key) { object[key] = members[key]; });
    return Object.freeze(object);
  }

  function enumeration(members) {
    return module(members);
  }

  function hidden(target, name, value) {
    Object.defineProperty(target, name, { value: value, writable: true, configurable: true });
  }

  function labelOf(value) {
    if (value !== null && typeof value === "object") {
      return value.label;
    }
    return value;
  }

  // ---------------------------------------------------------------- core

  function transformCallback(callback, once) {
    return hooks().transformCallback(callback, once === true);
  }

  async function invoke(cmd, args, options) {
    return hooks().invoke(cmd, args === undefined ? {} : args, options);
  }

  function convertFileSrc(filePath, protocol) {
    return hooks().convertFileSrc(filePath, protocol === undefined ? "asset" : protocol);
  }

  function isUskel() {
    return !!window.isUskel;
  }

  // Messages from the shell arrive as {index, message}; the end marker as {index, end: true},
  // its index being the number of messages sent. Delivery follows the index, not arrival.
  class Channel {
    #handler;
    #next = 0;
    #pending = new Map();
    #end = -1;
    #id;

    constructor(onmessage) {
      this.#handler = typeof onmessage === "function" ? onmessage : function () {};
      this.#id = transformCallback(this.#receive.bind(this));
    }

    get id() {
      return this.#id;
    }

    get onmessage() {
      return this.#handler;
    }

    set onmessage(handler) {
      this.#handler = handler;
    }

    #receive(raw) {
      if (raw === null || typeof raw !== "object" || typeof raw.index !== "number") {
        return;
      }
      if (raw.end === true) {
        this.#end = raw.index;
      } else if (raw.index >= this.#next && !this.#pending.has(raw.index)) {
        this.#pending.set(raw.index, raw.message);
      }
      while (this.#pending.has(this.#next)) {
        var message = this.#pending.get(this.#next);
        this.#pending.delete(this.#next);
        this.#next += 1;
        this.#handler(message);
      }
      if (this.#end >= 0 && this.#next >= this.#end) {
        hooks().unregisterCallback(this.#id);
      }
    }

    [SERIALIZE_TO_IPC_FN]() {
      return "__CHANNEL__:" + this.#id;
    }

    toJSON() {
      return this[SERIALIZE_TO_IPC_FN]();
    }
  }

  class PluginListener {
    constructor(plugin, event, channelId) {
      this.plugin = plugin;
      this.event = event;
      this.channelId = channelId;
    }

    async unregister() {
      return invoke("plugin:" + this.plugin + "|remove_listener", {
        event: this.event,
        channelId: this.channelId
      });
    }
  }

  async function addPluginListener(plugin, event, cb) {
    var handler = new Channel(cb);
    try {
      await invoke("plugin:" + plugin + "|register_listener", { event: event, handler: handler });
    } catch (first) {
      await invoke("plugin:" + plugin + "|registerListener", { event: event, handler: handler });
    }
    return new PluginListener(plugin, event, handler.id);
  }

  async function checkPermissions(plugin) {
    return invoke("plugin:" + plugin + "|check_permissions");
  }

  async function requestPermissions(plugin) {
    return invoke("plugin:" + plugin + "|request_permissions");
  }

  class Resource {
    #rid;

    constructor(rid) {
      this.#rid = rid;
    }

    get rid() {
      return this.#rid;
    }

    async close() {
      return invoke("plugin:resources|close", { rid: this.#rid });
    }

    [SERIALIZE_TO_IPC_FN]() {
      return this.#rid;
    }

    toJSON() {
      return this.#rid;
    }
  }

  // ---------------------------------------------------------------- dpi

  function pair(first, second, a, b) {
    if (first !== null && typeof first === "object") {
      return [first[a], first[b]];
    }
    return [first, second];
  }

  class LogicalSize {
    constructor(width, height) {
      var v = pair(width, height, "width", "height");
      this.type = "Logical";
      this.width = v[0];
      this.height = v[1];
    }

    toLogical() {
      return this;
    }

    toPhysical(scaleFactor) {
      return new PhysicalSize(this.width * scaleFactor, this.height * scaleFactor);
    }

    [SERIALIZE_TO_IPC_FN]() {
      return { width: this.width, height: this.height };
    }

    toJSON() {
      return this[SERIALIZE_TO_IPC_FN]();
    }
  }

  class PhysicalSize {
    constructor(width, height) {
      var v = pair(width, height, "width", "height");
      this.type = "Physical";
      this.width = v[0];
      this.height = v[1];
    }

    toLogical(scaleFactor) {
      return new LogicalSize(this.width / scaleFactor, this.height / scaleFactor);
    }

    toPhysical() {
      return this;
    }

    [SERIALIZE_TO_IPC_FN]() {
      return { width: this.width, height: this.height };
    }

    toJSON() {
      return this[SERIALIZE_TO_IPC_FN]();
    }
  }

  class LogicalPosition {
    constructor(x, y) {
      var v = pair(x, y, "x", "y");
      this.type = "Logical";
      this.x = v[0];
      this.y = v[1];
    }

    toLogical() {
      return this;
    }

    toPhysical(scaleFactor) {
      return new PhysicalPosition(this.x * scaleFactor, this.y * scaleFactor);
    }

    [SERIALIZE_TO_IPC_FN]() {
      return { x: this.x, y: this.y };
    }

    toJSON() {
      return this[SERIALIZE_TO_IPC_FN]();
    }
  }

  class PhysicalPosition {
    constructor(x, y) {
      var v = pair(x, y, "x", "y");
      this.type = "Physical";
      this.x = v[0];
      this.y = v[1];
    }

    toLogical(scaleFactor) {
      return new LogicalPosition(this.x / scaleFactor, this.y / scaleFactor);
    }

    toPhysical() {
      return this;
    }

    [SERIALIZE_TO_IPC_FN]() {
      return { x: this.x, y: this.y };
    }

    toJSON() {
      return this[SERIALIZE_TO_IPC_FN]();
    }
  }

  // Either kind of size, sent as {"Logical": {...}} or {"Physical": {...}}.
  class Size {
    constructor(size) {
      if (!(size instanceof LogicalSize || size instanceof PhysicalSize)) {
        throw new TypeError("expected a LogicalSize or a PhysicalSize");
      }
      this.size = size;
    }

    toLogical(scaleFactor) {
      return this.size.toLogical(scaleFactor);
    }

    toPhysical(scaleFactor) {
      return this.size.toPhysical(scaleFactor);
    }

    [SERIALIZE_TO_IPC_FN]() {
      var wrapped = {};
      wrapped[this.size.type] = { width: this.size.width, height: this.size.height };
      return wrapped;
    }

    toJSON() {
      return this[SERIALIZE_TO_IPC_FN]();
    }
  }

  class Position {
    constructor(position) {
      if (!(position instanceof LogicalPosition || position instanceof PhysicalPosition)) {
        throw new TypeError("expected a LogicalPosition or a PhysicalPosition");
      }
      this.position = position;
    }

    toLogical(scaleFactor) {
      return this.position.toLogical(scaleFactor);
    }

    toPhysical(scaleFactor) {
      return this.position.toPhysical(scaleFactor);
    }

    [SERIALIZE_TO_IPC_FN]() {
      var wrapped = {};
      wrapped[this.position.type] = { x: this.position.x, y: this.position.y };
      return wrapped;
    }

    toJSON() {
      return this[SERIALIZE_TO_IPC_FN]();
    }
  }

  function toSize(value) {
    return value instanceof Size ? value : new Size(value);
  }

  function toPosition(value) {
    return value instanceof Position ? value : new Position(value);
  }

  function physicalSize(reply) {
    return reply === null || reply === undefined ? reply : new PhysicalSize(reply);
  }

  function physicalPosition(reply) {
    return reply === null || reply === undefined ? reply : new PhysicalPosition(reply);
  }

  function toMonitor(reply) {
    if (reply === null || reply === undefined) {
      return null;
    }
    var monitor = {
      name: reply.name,
      scaleFactor: reply.scaleFactor,
      position: physicalPosition(reply.position),
      size: physicalSize(reply.size)
    };
    if (reply.workArea) {
      monitor.workArea = {
        position: physicalPosition(reply.workArea.position),
        size: physicalSize(reply.workArea.size)
      };
    }
    return monitor;
  }

  // ---------------------------------------------------------------- event

  var UskelEvent = enumeration({
    WINDOW_RESIZED: "uskel://resize",
    WINDOW_MOVED: "uskel://move",
    WINDOW_CLOSE_REQUESTED: "uskel://close-requested",
    WINDOW_DESTROYED: "uskel://destroyed",
    WINDOW_FOCUS: "uskel://focus",
    WINDOW_BLUR: "uskel://blur",
    WINDOW_SCALE_FACTOR_CHANGED: "uskel://scale-change",
    WINDOW_THEME_CHANGED: "uskel://theme-changed",
    WINDOW_CREATED: "uskel://window-created",
    APP_SUSPENDED: "uskel://suspended",
    APP_RESUMED: "uskel://resumed",
    WEBVIEW_CREATED: "uskel://webview-created",
    DRAG_ENTER: "uskel://drag-enter",
    DRAG_OVER: "uskel://drag-over",
    DRAG_DROP: "uskel://drag-drop",
    DRAG_LEAVE: "uskel://drag-leave"
  });

  var TARGET_KINDS = ["Any", "AnyLabel", "App", "Window", "Webview", "WebviewWindow"];

  function eventTarget(target) {
    if (target === undefined || target === null) {
      return { kind: "Any" };
    }
    if (typeof target === "string") {
      return { kind: "AnyLabel", label: target };
    }
    if (typeof target !== "object" || TARGET_KINDS.indexOf(target.kind) < 0) {
      throw new TypeError("event target must be a label or {kind, label}");
    }
    if (target.kind === "Any") {
      return { kind: "Any" };
    }
    return { kind: target.kind, label: target.label };
  }

  async function unlisten(event, eventId) {
    var plugin = window.__USKEL_EVENT_PLUGIN_INTERNALS__;
    if (plugin && typeof plugin.unregisterListener === "function") {
      plugin.unregisterListener(event, eventId);
    }
    return invoke("plugin:event|unlisten", { event: event, eventId: eventId });
  }

  async function listen(event, handler, options) {
    var target = eventTarget(options ? options.target : undefined);
    var eventId = await invoke("plugin:event|listen", {
      event: event,
      target: target,
      handler: transformCallback(handler)
    });
    return function () {
      return unlisten(event, eventId);
    };
  }

  async function once(event, handler, options) {
    var stop = null;
    var done = false;
    var stopped = listen(event, function (received) {
      if (done) {
        return;
      }
      done = true;
      if (stop) {
        stop();
      } else if (received && received.id !== undefined) {
        unlisten(event, received.id);
      }
      handler(received);
    }, options);
    stop = await stopped;
    return stop;
  }

  async function emit(event, payload) {
    return invoke("plugin:event|emit", { event: event, payload: payload });
  }

  async function emitTo(target, event, payload) {
    return invoke("plugin:event|emit_to", { target: eventTarget(target), event: event, payload: payload });
  }

  // Events that belong to one window or webview object and never travel to the shell.
  var LOCAL_EVENTS = ["uskel://error"];

  function localListeners(object) {
    if (!Object.prototype.hasOwnProperty.call(object, "__listeners")) {
      hidden(object, "__listeners", Object.create(null));
    }
    return object.__listeners;
  }

  function listenLocal(object, event, handler, onlyOnce) {
    var table = localListeners(object);
    var list = table[event] || (table[event] = []);
    var entry = { handler: handler, once: onlyOnce };
    list.push(entry);
    return function () {
      var at = list.indexOf(entry);
      if (at >= 0) {
        list.splice(at, 1);
      }
      return Promise.resolve();
    };
  }

  function emitLocal(object, event, payload) {
    var list = (localListeners(object)[event] || []).slice();
    list.forEach(function (entry) {
      if (entry.once) {
        var table = localListeners(object)[event];
        table.splice(table.indexOf(entry), 1);
      }
      entry.handler({ event: event, id: -1, payload: payload });
    });
  }

  // listen/once/emit/emitTo of a window or webview object, aimed at that object.
  function addEventMethods(prototype, kind) {
    var methods = {
      listen: async function (event, handler) {
        if (LOCAL_EVENTS.indexOf(event) >= 0) {
          return listenLocal(this, event, handler, false);
        }
        return listen(event, handler, { target: { kind: kind, label: this.label } });
      },
      once: async function (event, handler) {
        if (LOCAL_EVENTS.indexOf(event) >= 0) {
          return listenLocal(this, event, handler, true);
        }
        return once(event, handler, { target: { kind: kind, label: this.label } });
      },
      emit: async function (event, payload) {
        if (LOCAL_EVENTS.indexOf(event) >= 0) {
          emitLocal(this, event, payload);
          return;
        }
        return emit(event, payload);
      },
      emitTo: async function (target, event, payload) {
        if (LOCAL_EVENTS.indexOf(event) >= 0) {
          emitLocal(this, event, payload);
          return;
        }
        return emitTo(target, event, payload);
      }
    };
    Object.keys(methods).forEach(function (name) {
      hidden(prototype, name, methods[name]);
    });
  }

  // ---------------------------------------------------------------- image

  // An image travels as its rid, a path as text, bytes as a list of numbers.
  function transformImage(image) {
    if (image === null || image === undefined) {
      return image;
    }
    if (typeof image === "string") {
      return image;
    }
    if (image instanceof Image) {
      return image.rid;
    }
    if (Object.prototype.toString.call(image) === "[object ArrayBuffer]") {
      return Array.from(new Uint8Array(image));
    }
    if (ArrayBuffer.isView(image)) {
      return Array.from(new Uint8Array(image.buffer, image.byteOffset, image.byteLength));
    }
    return image;
  }

  class Image extends Resource {
    static async new(rgba, width, height) {
      var rid = await invoke("plugin:image|new", { rgba: transformImage(rgba), width: width, height: height });
      return new Image(rid);
    }

    static async fromBytes(bytes) {
      var rid = await invoke("plugin:image|from_bytes", { bytes: transformImage(bytes) });
      return new Image(rid);
    }

    static async fromPath(path) {
      var rid = await invoke("plugin:image|from_path", { path: path });
      return new Image(rid);
    }

    async rgba() {
      var bytes = await invoke("plugin:image|rgba", { rid: this.rid });
      return new Uint8Array(bytes);
    }

    async size() {
      return invoke("plugin:image|size", { rid: this.rid });
    }
  }

  // ---------------------------------------------------------------- app

  var BundleType = enumeration({
    Nsis: "nsis",
    Msi: "msi",
    Deb: "deb",
    Rpm: "rpm",
    AppImage: "appimage",
    App: "app"
  });

  var app = module({
    BundleType: BundleType,
    defaultWindowIcon: async function () {
      var rid = await invoke("plugin:app|default_window_icon");
      return rid === null || rid === undefined ? null : new Image(rid);
    },
    fetchDataStoreIdentifiers: async function () {
      return invoke("plugin:app|fetch_data_store_identifiers");
    },
    getBundleType: async function () {
      return invoke("plugin:app|bundle_type");
    },
    getIdentifier: async function () {
      return invoke("plugin:app|identifier");
    },
    getName: async function () {
      return invoke("plugin:app|name");
    },
    getUskelVersion: async function () {
      return invoke("plugin:app|uskel_version");
    },
    getVersion: async function () {
      return invoke("plugin:app|version");
    },
    hide: async function () {
      return invoke("plugin:app|app_hide");
    },
    onBackButtonPress: async function (handler) {
      return addPluginListener("app", "back-button", handler);
    },
    removeDataStore: async function (uuid) {
      return invoke("plugin:app|remove_data_store", { uuid: uuid });
    },
    setDockVisibility: async function (visible) {
      return invoke("plugin:app|set_dock_visibility", { visible: visible });
    },
    setTheme: async function (theme) {
      return invoke("plugin:app|set_app_theme", { theme: theme });
    },
    show: async function () {
      return invoke("plugin:app|app_show");
    },
    supportsMultipleWindows: async function () {
      return invoke("plugin:app|supports_multiple_windows");
    }
  });

  // ---------------------------------------------------------------- menu

  var NativeIcon = enumeration({
    Add: "Add",
    Advanced: "Advanced",
    Bluetooth: "Bluetooth",
    Bookmarks: "Bookmarks",
    Caution: "Caution",
    ColorPanel: "ColorPanel",
    ColumnView: "ColumnView",
    Computer: "Computer",
    EnterFullScreen: "EnterFullScreen",
    Everyone: "Everyone",
    ExitFullScreen: "ExitFullScreen",
    FlowView: "FlowView",
    Folder: "Folder",
    FolderBurnable: "FolderBurnable",
    FolderSmart: "FolderSmart",
    FollowLinkFreestanding: "FollowLinkFreestanding",
    FontPanel: "FontPanel",
    GoLeft: "GoLeft",
    GoRight: "GoRight",
    Home: "Home",
    IChatTheater: "IChatTheater",
    IconView: "IconView",
    Info: "Info",
    InvalidDataFreestanding: "InvalidDataFreestanding",
    LeftFacingTriangle: "LeftFacingTriangle",
    ListView: "ListView",
    LockLocked: "LockLocked",
    LockUnlocked: "LockUnlocked",
    MenuMixedState: "MenuMixedState",
    MenuOnState: "MenuOnState",
    MobileMe: "MobileMe",
    MultipleDocuments: "MultipleDocuments",
    Network: "Network",
    Path: "Path",
    PreferencesGeneral: "PreferencesGeneral",
    QuickLook: "QuickLook",
    RefreshFreestanding: "RefreshFreestanding",
    Refresh: "Refresh",
    Remove: "Remove",
    RevealFreestanding: "RevealFreestanding",
    RightFacingTriangle: "RightFacingTriangle",
    Share: "Share",
    Slideshow: "Slideshow",
    SmartBadge: "SmartBadge",
    StatusAvailable: "StatusAvailable",
    StatusNone: "StatusNone",
    StatusPartiallyAvailable: "StatusPartiallyAvailable",
    StatusUnavailable: "StatusUnavailable",
    StopProgressFreestanding: "StopProgressFreestanding",
    StopProgress: "StopProgress",
    TrashEmpty: "TrashEmpty",
    TrashFull: "TrashFull",
    User: "User",
    UserAccounts: "UserAccounts",
    UserGroup: "UserGroup",
    UserGuest: "UserGuest"
  });

  // A menu item inside another menu travels as [rid, kind]; new items as their options.
  function menuItemArg(item) {
    if (item instanceof MenuItemBase) {
      return [item.rid, item.kind];
    }
    return prepareMenuOptions(item);
  }

  // Functions cannot cross the bridge: an item's action becomes a channel of menu events.
  function prepareMenuOptions(options) {
    if (options === null || typeof options !== "object") {
      return options;
    }
    var prepared = {};
    Object.keys(options).forEach(function (key) {
      if (key === "action") {
        return;
      }
      var value = options[key];
      if (key === "items" && Array.isArray(value)) {
        value = value.map(menuItemArg);
      } else if (key === "icon") {
        value = transformImage(value);
      }
      prepared[key] = value;
    });
    return prepared;
  }

  function menuActionChannel(options) {
    var actions = new Map();
    (function collect(opts) {
      if (opts === null || typeof opts !== "object" || opts instanceof MenuItemBase) {
        return;
      }
      if (typeof opts.action === "function" && opts.id !== undefined) {
        actions.set(opts.id, opts.action);
      }
      if (Array.isArray(opts.items)) {
        opts.items.forEach(collect);
      }
    })(options);
    var top = options && typeof options.action === "function" ? options.action : null;
    return new Channel(function (id) {
      var action = actions.get(id) || top;
      if (action) {
        action(id);
      }
    });
  }

  async function newMenuItem(Kind, kind, options) {
    var handler = menuActionChannel(options);
    var reply = await invoke("plugin:menu|new", {
      kind: kind,
      options: prepareMenuOptions(options),
      handler: handler
    });
    return new Kind(reply[0], reply[1]);
  }

  class MenuItemBase extends Resource {
    #id;
    #kind;

    constructor(rid, id, kind) {
      super(rid);
      this.#id = id;
      this.#kind = kind;
    }

    get id() {
      return this.#id;
    }

    get kind() {
      return this.#kind;
    }
  }

  function menuCall(command, object, extra) {
    var args = { rid: object.rid, kind: object.kind };
    if (extra) {
      Object.keys(extra).forEach(function (key) { args[key] = extra[key]; });
    }
    return invoke("plugin:menu|" + command, args);
  }

  var MENU_METHODS = {
    text: async function () {
      return menuCall("text", this);
    },
    setText: async function (text) {
      return menuCall("set_text", this, { text: text });
    },
    isEnabled: async function () {
      return menuCall("is_enabled", this);
    },
    setEnabled: async function (enabled) {
      return menuCall("set_enabled", this, { enabled: enabled });
    },
    setAccelerator: async function (accelerator) {
      return menuCall("set_accelerator", this, { accelerator: accelerator });
    },
    isChecked: async function () {
      return menuCall("is_checked", this);
    },
    setChecked: async function (checked) {
      return menuCall("set_checked", this, { checked: checked });
    },
    setIcon: async function (icon) {
      return menuCall("set_icon", this, { icon: transformImage(icon) });
    },
    append: async function (items) {
      return menuCall("append", this, { items: (Array.isArray(items) ? items : [items]).map(menuItemArg) });
    },
    prepend: async function (items) {
      return menuCall("prepend", this, { items: (Array.isArray(items) ? items : [items]).map(menuItemArg) });
    },
    insert: async function (items, position) {
      return menuCall("insert", this, {
        items: (Array.isArray(items) ? items : [items]).map(menuItemArg),
        position: position
      });
    },
    remove: async function (item) {
      return menuCall("remove", this, { item: [item.rid, item.kind] });
    },
    removeAt: async function (position) {
      return itemFromKind(await menuCall("remove_at", this, { position: position }));
    },
    items: async function () {
      var list = await menuCall("items", this);
      return (list || []).map(itemFromKind);
    },
    get: async function (id) {
      return itemFromKind(await menuCall("get", this, { id: id }));
    },
    popup: async function (at, window) {
      return menuCall("popup", this, {
        window: window === undefined || window === null ? null : labelOf(window),
        at: at === undefined || at === null ? null : toPosition(at)
      });
    },
    setAsWindowsMenuForNSApp: async function () {
      return invoke("plugin:menu|set_as_windows_menu_for_nsapp", { rid: this.rid });
    },
    setAsHelpMenuForNSApp: async function () {
      return invoke("plugin:menu|set_as_help_menu_for_nsapp", { rid: this.rid });
    }
  };

  function withMethods(Kind, names) {
    names.forEach(function (name) {
      hidden(Kind.prototype, name, MENU_METHODS[name]);
    });
    return Kind;
  }

  var ITEM_METHODS = ["text", "setText", "isEnabled", "setEnabled", "setAccelerator"];
  var CONTAINER_METHODS = ["append", "prepend", "insert", "remove", "removeAt", "items", "get", "popup"];

  var MenuItem = withMethods(class MenuItem extends MenuItemBase {
    constructor(rid, id) {
      super(rid, id, "MenuItem");
    }

    static async new(options) {
      return newMenuItem(MenuItem, "MenuItem", options);
    }
  }, ITEM_METHODS);

  var CheckMenuItem = withMethods(class CheckMenuItem extends MenuItemBase {
    constructor(rid, id) {
      super(rid, id, "Check");
    }

    static async new(options) {
      return newMenuItem(CheckMenuItem, "Check", options);
    }
  }, ITEM_METHODS.concat(["isChecked", "setChecked"]));

  var IconMenuItem = withMethods(class IconMenuItem extends MenuItemBase {
    constructor(rid, id) {
      super(rid, id, "Icon");
    }

    static async new(options) {
      return newMenuItem(IconMenuItem, "Icon", options);
    }
  }, ITEM_METHODS.concat(["setIcon"]));

  var PredefinedMenuItem = withMethods(class PredefinedMenuItem extends MenuItemBase {
    constructor(rid, id) {
      super(rid, id, "Predefined");
    }

    static async new(options) {
      return newMenuItem(PredefinedMenuItem, "Predefined", options);
    }
  }, ["text", "setText"]);

  var Submenu = withMethods(class Submenu extends MenuItemBase {
    constructor(rid, id) {
      super(rid, id, "Submenu");
    }

    static async new(options) {
      return newMenuItem(Submenu, "Submenu", options);
    }
  }, ["text", "setText", "isEnabled", "setEnabled", "setIcon"].concat(CONTAINER_METHODS,
    ["setAsWindowsMenuForNSApp", "setAsHelpMenuForNSApp"]));

  var Menu = withMethods(class Menu extends MenuItemBase {
    constructor(rid, id) {
      super(rid, id, "Menu");
    }

    static async new(options) {
      return newMenuItem(Menu, "Menu", options);
    }

    static async default() {
      var reply = await invoke("plugin:menu|create_default");
      return new Menu(reply[0], reply[1]);
    }

    async setAsAppMenu() {
      var reply = await invoke("plugin:menu|set_as_app_menu", { rid: this.rid });
      return reply ? new Menu(reply[0], reply[1]) : null;
    }

    async setAsWindowMenu(window) {
      var reply = await invoke("plugin:menu|set_as_window_menu", {
        rid: this.rid,
        window: window === undefined || window === null ? null : labelOf(window)
      });
      return reply ? new Menu(reply[0], reply[1]) : null;
    }
  }, CONTAINER_METHODS);

  // Rebuilds a menu object from a reply [rid, id, kind].
  function itemFromKind(reply) {
    if (reply === null || reply === undefined) {
      return null;
    }
    var rid = reply[0];
    var id = reply[1];
    switch (reply[2]) {
      case "Menu": return new Menu(rid, id);
      case "Submenu": return new Submenu(rid, id);
      case "Predefined": return new PredefinedMenuItem(rid, id);
      case "Check": return new CheckMenuItem(rid, id);
      case "Icon": return new IconMenuItem(rid, id);
      default: return new MenuItem(rid, id);
    }
  }

  // ---------------------------------------------------------------- mocks

  var saved = null;

  function mockable() {
    if (window.__USKEL_INTERNALS__ === undefined || window.__USKEL_INTERNALS__ === null) {
      window.__USKEL_INTERNALS__ = {};
    }
    if (window.__USKEL_EVENT_PLUGIN_INTERNALS__ === undefined || window.__USKEL_EVENT_PLUGIN_INTERNALS__ === null) {
      window.__USKEL_EVENT_PLUGIN_INTERNALS__ = { unregisterListener: function () {} };
    }
    var internals = window.__USKEL_INTERNALS__;
    if (saved === null) {
      saved = {};
      ["invoke", "transformCallback", "unregisterCallback", "convertFileSrc", "metadata"].forEach(function (key) {
        saved[key] = Object.prototype.hasOwnProperty.call(internals, key) ? { value: internals[key] } : null;
      });
    }
    return internals;
  }

  function mockIPC(cb) {
    var internals = mockable();
    var callbacks = new Map();
    var nextId = 1;
    internals.transformCallback = function (callback, onlyOnce) {
      var id = nextId++;
      callbacks.set(id, function (value) {
        if (onlyOnce) {
          callbacks.delete(id);
        }
        return callback && callback(value);
      });
      return id;
    };
    internals.unregisterCallback = function (id) {
      callbacks.delete(id);
    };
    internals.runCallback = function (id, value) {
      var callback = callbacks.get(id);
      if (callback) {
        callback(value);
      }
    };
    internals.invoke = async function (cmd, args) {
      return cb(cmd, args);
    };
  }

  function mockWindows(current) {
    var internals = mockable();
    internals.metadata = {
      currentWindow: { label: current },
      currentWebview: { windowLabel: current, label: current }
    };
  }

  function mockConvertFileSrc(osName) {
    var internals = mockable();
    internals.convertFileSrc = function (filePath, protocol) {
      var path = encodeURIComponent(filePath);
      return osName === "windows" || osName === "android"
        ? "http://" + protocol + ".localhost/" + path
        : protocol + "://localhost/" + path;
    };
  }

  function clearMocks() {
    var internals = window.__USKEL_INTERNALS__;
    if (saved === null || !internals) {
      return;
    }
    Object.keys(saved).forEach(function (key) {
      if (saved[key]) {
        internals[key] = saved[key].value;
      } else {
        delete internals[key];
      }
    });
    delete internals.runCallback;
    saved = null;
  }

  var mocks = module({
    clearMocks: clearMocks,
    mockConvertFileSrc: mockConvertFileSrc,
    mockIPC: mockIPC,
    mockWindows: mockWindows
  });

  // ---------------------------------------------------------------- path

  var DIRECTORIES = [
    ["Audio", "audioDir"], ["Cache", "cacheDir"], ["Config", "configDir"], ["Data", "dataDir"],
    ["LocalData", "localDataDir"], ["Document", "documentDir"], ["Download", "downloadDir"],
    ["Picture", "pictureDir"], ["Public", "publicDir"], ["Video", "videoDir"],
    ["Resource", "resourceDir"], ["Temp", "tempDir"], ["AppConfig", "appConfigDir"],
    ["AppData", "appDataDir"], ["AppLocalData", "appLocalDataDir"], ["AppCache", "appCacheDir"],
    ["AppLog", "appLogDir"], ["Desktop", "desktopDir"], ["Executable", "executableDir"],
    ["Font", "fontDir"], ["Home", "homeDir"], ["Runtime", "runtimeDir"], ["Template", "templateDir"]
  ];

  var baseDirectory = {};
  DIRECTORIES.forEach(function (entry, index) { baseDirectory[entry[0]] = index + 1; });
  var BaseDirectory = enumeration(baseDirectory);

  function pathHook(name) {
    var plugins = hooks().plugins;
    return plugins && plugins.path ? plugins.path[name] : undefined;
  }

  var pathMembers = { BaseDirectory: BaseDirectory };
  DIRECTORIES.forEach(function (entry, index) {
    pathMembers[entry[1]] = async function () {
      return invoke("plugin:path|resolve_directory", { directory: index + 1 });
    };
  });
  pathMembers.basename = async function (path, ext) {
    return invoke("plugin:path|basename", { path: path, ext: ext });
  };
  pathMembers.delimiter = function () {
    return pathHook("delimiter");
  };
  pathMembers.dirname = async function (path) {
    return invoke("plugin:path|dirname", { path: path });
  };
  pathMembers.extname = async function (path) {
    return invoke("plugin:path|extname", { path: path });
  };
  pathMembers.isAbsolute = async function (path) {
    return invoke("plugin:path|is_absolute", { path: path });
  };
  pathMembers.join = async function () {
    return invoke("plugin:path|join", { paths: Array.prototype.slice.call(arguments) });
  };
  pathMembers.normalize = async function (path) {
    return invoke("plugin:path|normalize", { path: path });
  };
  pathMembers.resolve = async function () {
    return invoke("plugin:path|resolve", { paths: Array.prototype.slice.call(arguments) });
  };
  pathMembers.resolveResource = async function (resourcePath) {
    return invoke("plugin:path|resolve_directory", { directory: BaseDirectory.Resource, path: resourcePath });
  };
  pathMembers.sep = function () {
    return pathHook("sep");
  };
  var path = module(pathMembers);

  // ---------------------------------------------------------------- tray

  function prepareTrayOptions(options) {
    var prepared = {};
    if (options !== null && typeof options === "object") {
      Object.keys(options).forEach(function (key) {
        var value = options[key];
        if (key === "action") {
          return;
        }
        if (key === "icon") {
          value = transformImage(value);
        } else if (key === "menu") {
          value = value ? [value.rid, value.kind] : value;
        }
        prepared[key] = value;
      });
    }
    return prepared;
  }

  class TrayIcon extends Resource {
    #id;

    constructor(rid, id) {
      super(rid);
      this.#id = id;
    }

    get id() {
      return this.#id;
    }

    static async new(options) {
      var action = options && typeof options.action === "function" ? options.action : null;
      var handler = new Channel(function (event) {
        if (action) {
          action(event);
        }
      });
      var reply = await invoke("plugin:tray|new", { options: prepareTrayOptions(options), handler: handler });
      return new TrayIcon(reply[0], reply[1]);
    }

    static async getById(id) {
      var rid = await invoke("plugin:tray|get_by_id", { id: id });
      return rid === null || rid === undefined ? null : new TrayIcon(rid, id);
    }

    static async removeById(id) {
      return invoke("plugin:tray|remove_by_id", { id: id });
    }

    async setIcon(icon) {
      return invoke("plugin:tray|set_icon", { rid: this.rid, icon: transformImage(icon) });
    }

    async setMenu(menu) {
      return invoke("plugin:tray|set_menu", { rid: this.rid, menu: menu ? [menu.rid, menu.kind] : null });
    }

    async setTooltip(tooltip) {
      return invoke("plugin:tray|set_tooltip", { rid: this.rid, tooltip: tooltip });
    }

    async setTitle(title) {
      return invoke("plugin:tray|set_title", { rid: this.rid, title: title });
    }

    async setVisible(visible) {
      return invoke("plugin:tray|set_visible", { rid: this.rid, visible: visible });
    }

    async setTempDirPath(path) {
      return invoke("plugin:tray|set_temp_dir_path", { rid: this.rid, path: path });
    }

    async setIconAsTemplate(asTemplate) {
      return invoke("plugin:tray|set_icon_as_template", { rid: this.rid, asTemplate: asTemplate });
    }

    async setIconWithAsTemplate(icon, asTemplate) {
      return invoke("plugin:tray|set_icon_with_as_template", {
        rid: this.rid,
        icon: transformImage(icon),
        asTemplate: asTemplate
      });
    }

    async setMenuOnLeftClick(onLeft) {
      return invoke("plugin:tray|set_show_menu_on_left_click", { rid: this.rid, onLeft: onLeft });
    }

    async setShowMenuOnLeftClick(onLeft) {
      return invoke("plugin:tray|set_show_menu_on_left_click", { rid: this.rid, onLeft: onLeft });
    }
  }

  // ---------------------------------------------------------------- window

  function metadata() {
    var data = hooks().metadata;
    if (!data) {
      throw new Error("window metadata is missing");
    }
    return data;
  }

  function currentWindowLabel() {
    return labelOf(metadata().currentWindow);
  }

  function currentWebview() {
    var data = metadata();
    var webview = data.currentWebview;
    if (webview !== null && typeof webview === "object") {
      return { label: webview.label, windowLabel: webview.windowLabel || labelOf(data.currentWindow) };
    }
    return { label: webview, windowLabel: labelOf(data.currentWindow) };
  }

  // Creation of a window or webview object: a refusal becomes the object's "uskel://error".
  function create(object, command, args) {
    invoke(command, args).catch(function (error) {
      emitLocal(object, "uskel://error", error);
    });
  }

  function creationOptions(label, options) {
    var prepared = {};
    Object.keys(options).forEach(function (key) {
      var value = options[key];
      if (key === "parent") {
        value = labelOf(value);
      }
      prepared[key] = value;
    });
    prepared.label = label;
    return prepared;
  }

  var UserAttentionType = enumeration({ Critical: 1, Informational: 2 });

  var Effect = enumeration({
    AppearanceBased: "appearanceBased",
    Light: "light",
    Dark: "dark",
    MediumLight: "mediumLight",
    UltraDark: "ultraDark",
    Titlebar: "titlebar",
    Selection: "selection",
    Menu: "menu",
    Popover: "popover",
    Sidebar: "sidebar",
    HeaderView: "headerView",
    Sheet: "sheet",
    WindowBackground: "windowBackground",
    HudWindow: "hudWindow",
    FullScreenUI: "fullScreenUI",
    Tooltip: "tooltip",
    ContentBackground: "contentBackground",
    UnderWindowBackground: "underWindowBackground",
    UnderPageBackground: "underPageBackground",
    Mica: "mica",
    Blur: "blur",
    Acrylic: "acrylic",
    Tabbed: "tabbed",
    TabbedDark: "tabbedDark",
    TabbedLight: "tabbedLight"
  });

  var EffectState = enumeration({ FollowsWindowActiveState: "followsWindowActiveState", Active: "active", Inactive: "inactive" });

  var ProgressBarStatus = enumeration({
    None: "none",
    Normal: "normal",
    Indeterminate: "indeterminate",
    Paused: "paused",
    Error: "error"
  });

  class CloseRequestedEvent {
    #prevented = false;

    constructor(event) {
      this.event = event.event;
      this.id = event.id;
    }

    preventDefault() {
      this.#prevented = true;
    }

    isPreventDefault() {
      return this.#prevented;
    }
  }

  class Window {
    constructor(label, options) {
      var opts = options || {};
      this.label = label;
      if (!opts.skip) {
        create(this, "plugin:window|create", { options: creationOptions(label, opts) });
      }
    }
  }
  addEventMethods(Window.prototype, "Window");

  function none(reply) {
    return reply;
  }

  // Methods that send {label} (no argument) or {label, value} (one argument).
  var WINDOW_COMMANDS = [
    ["activityName", "activity_name", 0, none],
    ["center", "center", 0, none],
    ["close", "close", 0, none],
    ["destroy", "destroy", 0, none],
    ["hide", "hide", 0, none],
    ["innerPosition", "inner_position", 0, physicalPosition],
    ["innerSize", "inner_size", 0, physicalSize],
    ["isAlwaysOnTop", "is_always_on_top", 0, none],
    ["isClosable", "is_closable", 0, none],
    ["isDecorated", "is_decorated", 0, none],
    ["isEnabled", "is_enabled", 0, none],
    ["isFocused", "is_focused", 0, none],
    ["isFullscreen", "is_fullscreen", 0, none],
    ["isMaximizable", "is_maximizable", 0, none],
    ["isMaximized", "is_maximized", 0, none],
    ["isMinimizable", "is_minimizable", 0, none],
    ["isMinimized", "is_minimized", 0, none],
    ["isResizable", "is_resizable", 0, none],
    ["isVisible", "is_visible", 0, none],
    ["maximize", "maximize", 0, none],
    ["minimize", "minimize", 0, none],
    ["outerPosition", "outer_position", 0, physicalPosition],
    ["outerSize", "outer_size", 0, physicalSize],
    ["scaleFactor", "scale_factor", 0, none],
    ["sceneIdentifier", "scene_identifier", 0, none],
    ["setAlwaysOnBottom", "set_always_on_bottom", 1, none],
    ["setAlwaysOnTop", "set_always_on_top", 1, none],
    ["setBadgeCount", "set_badge_count", 1, none],
    ["setBadgeLabel", "set_badge_label", 1, none],
    ["setClosable", "set_closable", 1, none],
    ["setContentProtected", "set_content_protected", 1, none],
    ["setCursorGrab", "set_cursor_grab", 1, none],
    ["setCursorIcon", "set_cursor_icon", 1, none],
    ["setCursorVisible", "set_cursor_visible", 1, none],
    ["setDecorations", "set_decorations", 1, none],
    ["setEffects", "set_effects", 1, none],
    ["setEnabled", "set_enabled", 1, none],
    ["setFocus", "set_focus", 0, none],
    ["setFocusable", "set_focusable", 1, none],
    ["setFullscreen", "set_fullscreen", 1, none],
    ["setIgnoreCursorEvents", "set_ignore_cursor_events", 1, none],
    ["setMaximizable", "set_maximizable", 1, none],
    ["setMinimizable", "set_minimizable", 1, none],
    ["setProgressBar", "set_progress_bar", 1, none],
    ["setResizable", "set_resizable", 1, none],
    ["setShadow", "set_shadow", 1, none],
    ["setSimpleFullscreen", "set_simple_fullscreen", 1, none],
    ["setSkipTaskbar", "set_skip_taskbar", 1, none],
    ["setTheme", "set_theme", 1, none],
    ["setTitle", "set_title", 1, none],
    ["setTitleBarStyle", "set_title_bar_style", 1, none],
    ["setVisibleOnAllWorkspaces", "set_visible_on_all_workspaces", 1, none],
    ["show", "show", 0, none],
    ["startDragging", "start_dragging", 0, none],
    ["startResizeDragging", "start_resize_dragging", 1, none],
    ["theme", "theme", 0, none],
    ["title", "title", 0, none],
    ["toggleMaximize", "toggle_maximize", 0, none],
    ["unmaximize", "unmaximize", 0, none],
    ["unminimize", "unminimize", 0, none]
  ];

  WINDOW_COMMANDS.forEach(function (entry) {
    var command = "plugin:window|" + entry[1];
    var takesValue = entry[2] === 1;
    var convert = entry[3];
    hidden(Window.prototype, entry[0], async function (value) {
      var args = takesValue ? { label: this.label, value: value } : { label: this.label };
      return convert(await invoke(command, args));
    });
  });

  var WINDOW_SPECIAL = {
    clearEffects: async function () {
      return invoke("plugin:window|set_effects", { label: this.label, value: null });
    },
    requestUserAttention: async function (requestType) {
      var value = null;
      if (requestType === UserAttentionType.Critical) {
        value = { type: "Critical" };
      } else if (requestType === UserAttentionType.Informational) {
        value = { type: "Informational" };
      }
      return invoke("plugin:window|request_user_attention", { label: this.label, value: value });
    },
    setBackgroundColor: async function (color) {
      return invoke("plugin:window|set_background_color", { color: color });
    },
    setCursorPosition: async function (position) {
      return invoke("plugin:window|set_cursor_position", { label: this.label, value: toPosition(position) });
    },
    setIcon: async function (icon) {
      return invoke("plugin:window|set_icon", { label: this.label, value: transformImage(icon) });
    },
    setMaxSize: async function (size) {
      var value = size === undefined || size === null ? null : toSize(size);
      return invoke("plugin:window|set_max_size", { label: this.label, value: value });
    },
    setMinSize: async function (size) {
      var value = size === undefined || size === null ? null : toSize(size);
      return invoke("plugin:window|set_min_size", { label: this.label, value: value });
    },
    setOverlayIcon: async function (icon) {
      return invoke("plugin:window|set_overlay_icon", { label: this.label, value: transformImage(icon) });
    },
    setPosition: async function (position) {
      return invoke("plugin:window|set_position", { label: this.label, value: toPosition(position) });
    },
    setSize: async function (size) {
      return invoke("plugin:window|set_size", { label: this.label, value: toSize(size) });
    },
    setSizeConstraints: async function (constraints) {
      var c = constraints || {};
      function logical(v) {
        return v === undefined || v === null ? null : Number(v);
      }
      return invoke("plugin:window|set_size_constraints", {
        label: this.label,
        value: {
          minWidth: logical(c.minWidth),
          minHeight: logical(c.minHeight),
          maxWidth: logical(c.maxWidth),
          maxHeight: logical(c.maxHeight)
        }
      });
    }
  };
  Object.keys(WINDOW_SPECIAL).forEach(function (name) {
    hidden(Window.prototype, name, WINDOW_SPECIAL[name]);
  });

  function getCurrentWindow() {
    return new Window(currentWindowLabel(), { skip: true });
  }

  async function getAllWindows() {
    var labels = await invoke("plugin:window|get_all_windows");
    return (labels || []).map(function (label) { return new Window(label, { skip: true }); });
  }

  var windowModule = module({
    CloseRequestedEvent: CloseRequestedEvent,
    Effect: Effect,
    EffectState: EffectState,
    LogicalPosition: LogicalPosition,
    LogicalSize: LogicalSize,
    PhysicalPosition: PhysicalPosition,
    PhysicalSize: PhysicalSize,
    ProgressBarStatus: ProgressBarStatus,
    UserAttentionType: UserAttentionType,
    Window: Window,
    availableMonitors: async function () {
      var list = await invoke("plugin:window|available_monitors");
      return (list || []).map(toMonitor);
    },
    currentMonitor: async function () {
      return toMonitor(await invoke("plugin:window|current_monitor"));
    },
    cursorPosition: async function () {
      return physicalPosition(await invoke("plugin:window|cursor_position"));
    },
    getAllWindows: getAllWindows,
    getCurrentWindow: getCurrentWindow,
    monitorFromPoint: async function (x, y) {
      return toMonitor(await invoke("plugin:window|monitor_from_point", { x: x, y: y }));
    },
    primaryMonitor: async function () {
      return toMonitor(await invoke("plugin:window|primary_monitor"));
    }
  });

  // ---------------------------------------------------------------- webview

  class Webview {
    constructor(window, label, options) {
      var opts = options || {};
      this.window = window;
      this.label = label;
      if (!opts.skip) {
        create(this, "plugin:webview|create_webview", {
          windowLabel: labelOf(window),
          options: creationOptions(label, opts)
        });
      }
    }
  }
  addEventMethods(Webview.prototype, "Webview");

  var WEBVIEW_METHODS = {
    position: async function () {
      return physicalPosition(await invoke("plugin:webview|webview_position", { label: this.label }));
    },
    size: async function () {
      return physicalSize(await invoke("plugin:webview|webview_size", { label: this.label }));
    },
    close: async function () {
      return invoke("plugin:webview|webview_close", { label: this.label });
    },
    setSize: async function (size) {
      return invoke("plugin:webview|set_webview_size", { label: this.label, value: toSize(size) });
    },
    setPosition: async function (position) {
      return invoke("plugin:webview|set_webview_position", { label: this.label, value: toPosition(position) });
    },
    setFocus: async function () {
      return invoke("plugin:webview|set_webview_focus", { label: this.label });
    },
    setAutoResize: async function (autoResize) {
      return invoke("plugin:webview|set_webview_auto_resize", { label: this.label, value: autoResize });
    },
    hide: async function () {
      return invoke("plugin:webview|webview_hide", { label: this.label });
    },
    show: async function () {
      return invoke("plugin:webview|webview_show", { label: this.label });
    },
    setZoom: async function (scaleFactor) {
      return invoke("plugin:webview|set_webview_zoom", { label: this.label, value: scaleFactor });
    },
    reparent: async function (window) {
      return invoke("plugin:webview|reparent", { label: this.label, window: labelOf(window) });
    },
    clearAllBrowsingData: async function () {
      return invoke("plugin:webview|clear_all_browsing_data", { label: this.label });
    },
    setBackgroundColor: async function (color) {
      return invoke("plugin:webview|set_webview_background_color", { label: this.label, color: color });
    }
  };
  Object.keys(WEBVIEW_METHODS).forEach(function (name) {
    hidden(Webview.prototype, name, WEBVIEW_METHODS[name]);
  });

  function getCurrentWebview() {
    var current = currentWebview();
    return new Webview(new Window(current.windowLabel, { skip: true }), current.label, { skip: true });
  }

  async function getAllWebviews() {
    var list = await invoke("plugin:webview|get_all_webviews");
    return (list || []).map(function (entry) {
      return new Webview(new Window(entry.windowLabel, { skip: true }), entry.label, { skip: true });
    });
  }

  var webview = module({
    Webview: Webview,
    getAllWebviews: getAllWebviews,
    getCurrentWebview: getCurrentWebview
  });

  // ---------------------------------------------------------------- webviewWindow

  // A window with one webview of the same label: window methods, plus the webview-only ones.
  class WebviewWindow extends Window {
    constructor(label, options) {
      var opts = options || {};
      super(label, { skip: true });
      this.window = this;
      if (!opts.skip) {
        create(this, "plugin:webview|create_webview_window", { options: creationOptions(label, opts) });
      }
    }
  }
  addEventMethods(WebviewWindow.prototype, "WebviewWindow");
  Object.keys(WEBVIEW_METHODS).forEach(function (name) {
    if (!(name in Window.prototype)) {
      hidden(WebviewWindow.prototype, name, WEBVIEW_METHODS[name]);
    }
  });

  var webviewWindow = module({
    WebviewWindow: WebviewWindow,
    getAllWebviewWindows: async function () {
      var labels = await invoke("plugin:window|get_all_windows");
      return (labels || []).map(function (label) { return new WebviewWindow(label, { skip: true }); });
    },
    getCurrentWebviewWindow: function () {
      return new WebviewWindow(currentWebview().label, { skip: true });
    }
  });

  // ---------------------------------------------------------------- the global object

  var api = {};
  api.app = app;
  api.core = module({
    Channel: Channel,
    PluginListener: PluginListener,
    Resource: Resource,
    SERIALIZE_TO_IPC_FN: SERIALIZE_TO_IPC_FN,
    addPluginListener: addPluginListener,
    checkPermissions: checkPermissions,
    convertFileSrc: convertFileSrc,
    invoke: invoke,
    isUskel: isUskel,
    requestPermissions: requestPermissions,
    transformCallback: transformCallback
  });
  api.dpi = module({
    LogicalPosition: LogicalPosition,
    LogicalSize: LogicalSize,
    PhysicalPosition: PhysicalPosition,
    PhysicalSize: PhysicalSize,
    Position: Position,
    Size: Size
  });
  api.event = module({
    UskelEvent: UskelEvent,
    emit: emit,
    emitTo: emitTo,
    listen: listen,
    once: once
  });
  api.image = module({
    Image: Image,
    transformImage: transformImage
  });
  api.menu = module({
    CheckMenuItem: CheckMenuItem,
    IconMenuItem: IconMenuItem,
    Menu: Menu,
    MenuItem: MenuItem,
    NativeIcon: NativeIcon,
    PredefinedMenuItem: PredefinedMenuItem,
    Submenu: Submenu,
    itemFromKind: itemFromKind
  });
  api.mocks = mocks;
  api.path = path;
  api.tray = module({ TrayIcon: TrayIcon });
  api.webview = webview;
  api.webviewWindow = webviewWindow;
  api.window = windowModule;

  window.__USKEL_IIFE__ = api;
  window.__USKEL__ = api;
})();
