// The bridge script: injected first into every document of a shell webview, frames included. It
// gives the page's scripts the hooks of window.__USKEL_INTERNALS__ and carries each call to the
// shell. The shell fills in the @...@ values for each webview; the run's key stays inside this
// closure, and so does this document's own call function, taken from window before any script
// of the page runs: the shell judges every call made through it by this document's origin.
(function () {
  "use strict";
  var KEY = "@USKEL_BRIDGE_KEY@";
  var METADATA = @USKEL_METADATA@;
  var TRANSPORTS = @USKEL_TRANSPORTS@;
  var POST_NAME = "__uskelPost";

  // Taken before any script of the page runs, so that a page replacing them later sees neither
  // the key nor the calls.
  var nativeFetch = window.fetch ? window.fetch.bind(window) : null;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var encode = encodeURIComponent;
  var randomValues = window.crypto.getRandomValues.bind(window.crypto);
  var isView = ArrayBuffer.isView;
  var PromiseCtor = Promise;
  var MapCtor = Map;
  var defineProperty = Object.defineProperty;
  var createObject = Object.create;
  var apply = Reflect.apply;
  var post = typeof window[POST_NAME] === "function" ? window[POST_NAME] : null;
  // Names this document to the shell on the request transport, which carries nothing else of it.
  var DOCUMENT = post && typeof post.document === "string" ? post.document : "";
  delete window[POST_NAME];

  var callbacks = new MapCtor();

  function transformCallback(callback, once) {
    var id;
    do {
      id = randomValues(new Uint32Array(1))[0];
    } while (id === 0 || callbacks.has(id));
    callbacks.set(id, { fn: callback, once: !!once });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  // Called by the shell (and by the transports below) with one value.
  function runCallback(id, value) {
    var entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    if (typeof entry.fn === "function") entry.fn(value);
  }

  var TO_IPC_KEY = "__USKEL_TO_IPC_KEY__";
  function replacer(key, value) {
    var raw = this[key];
    if (raw !== null && typeof raw === "object" && typeof raw[TO_IPC_KEY] === "function") {
      return raw[TO_IPC_KEY]();
    }
    return value;
  }

  function headerList(options) {
    var list = [];
    var given = options && options.headers;
    if (!given) return list;
    if (typeof given.forEach === "function" && !Array.isArray(given)) {
      given.forEach(function (value, name) { list.push([String(name), String(value)]); });
    } else if (Array.isArray(given)) {
      given.forEach(function (pair) { list.push([String(pair[0]), String(pair[1])]); });
    } else {
      Object.keys(given).forEach(function (name) { list.push([name, String(given[name])]); });
    }
    // The bridge's own headers are set by the transport only.
    return list.filter(function (pair) { return pair[0].toLowerCase().indexOf("uskel-") !== 0; });
  }

  function asBytes(args) {
    if (args instanceof ArrayBuffer) return new Uint8Array(args);
    if (isView(args)) return new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
    return null;
  }

  // A transport either carries the call, which then settles through call.resolve and
  // call.reject or never (a call the shell drops); returns PASS when it cannot carry this one
  // call; or throws / rejects when it does not work here.
  var PASS = {};
  var nextId = 0;
  function viaScheme(call) {
    if (!nativeFetch) throw new Error("fetch is not available");
    // Objects without a prototype, filled without page-replaceable methods: a setter or getter
    // that the page puts on Object.prototype or Array.prototype never sees the key.
    var headers = createObject(null);
    for (var i = 0; i < call.headers.length; i++) headers[call.headers[i][0]] = call.headers[i][1];
    headers["Content-Type"] = call.bytes ? "application/octet-stream" : "application/json";
    headers["Uskel-Invoke-Key"] = KEY;
    headers["Uskel-Document"] = DOCUMENT;
    // The reply is the response: these only name the call.
    nextId = (nextId + 2) % 4294967294;
    headers["Uskel-Callback"] = "" + (nextId + 1);
    headers["Uskel-Error"] = "" + (nextId + 2);
    var init = createObject(null);
    init.method = "POST";
    init.body = call.bytes ? call.bytes : call.json;
    init.headers = headers;
    return nativeFetch("ipc://localhost/" + encode(call.cmd), init).then(function (response) {
      if (response.status === 204) return;  // dropped by the shell: no answer
      var settle = response.ok ? call.resolve : call.reject;
      var type = response.headers.get("Content-Type") || "";
      var read = type.indexOf("application/json") === 0
        ? response.text().then(function (text) { return parse(text); })
        : response.arrayBuffer();
      read.then(settle, call.reject);
    });
  }

  function viaMessage(call) {
    if (!post) throw new Error("message transport not usable");
    if (call.bytes) return PASS;  // it carries text only
    // Reflect.apply as taken at start: a page's Function.prototype.call never sees the call.
    // NOTE: "" rather than undefined for no headers: an undefined argument costs the native
    // function about 100 us per call, a string about 2 us.
    apply(post, null, [call.cmd, call.json, KEY, call.headers.length ? call.headers : "", function (reply, resolved) {
      if (typeof reply === "string") {
        (reply.charCodeAt(0) === 82 ? call.resolve : call.reject)(parse(reply.slice(1)));
      } else {
        (resolved ? call.resolve : call.reject)(reply);
      }
    }]);
  }

  var carriers = { message: viaMessage, scheme: viaScheme };
  var order = TRANSPORTS.slice();

  function carry(call, at) {
    // NOTE: no transport carried the call; like a call the shell drops, it stays unanswered.
    if (at >= order.length) return;
    var name = order[at];
    function next() {
      if (at + 1 >= order.length) return;
      // This transport does not work here: use the next one from now on.
      order.splice(at, 1);
      order.push(name);
      carry(call, at);
    }
    var sent;
    try {
      sent = carriers[name](call);
    } catch (failure) {
      next();
      return;
    }
    if (sent === PASS) carry(call, at + 1);
    else if (sent) sent.then(null, next);
  }

  function invoke(cmd, args, options) {
    if (args === undefined) args = {};
    return new PromiseCtor(function (resolve, reject) {
      var bytes = asBytes(args);
      carry({
        cmd: String(cmd),
        bytes: bytes,
        json: bytes ? null : stringify(args, replacer),
        headers: headerList(options),
        resolve: resolve,
        reject: reject
      }, 0);
    });
  }

  function convertFileSrc(filePath, protocol) {
    return (protocol || "asset") + "://localhost/" + encode(filePath);
  }

  var listeners = new MapCtor();
  var eventInternals = {
    // The shell's event facility records which callback serves a listener.
    registerListener: function (event, eventId, handlerId) {
      listeners.set(event + "\u0000" + eventId, handlerId);
    },
    unregisterListener: function (event, eventId) {
      var key = event + "\u0000" + eventId;
      var handlerId = listeners.get(key);
      listeners.delete(key);
      if (handlerId !== undefined) unregisterCallback(handlerId);
    }
  };

  var internals = {
    invoke: invoke,
    transformCallback: transformCallback,
    unregisterCallback: unregisterCallback,
    runCallback: runCallback,
    convertFileSrc: convertFileSrc,
    metadata: METADATA,
    plugins: { path: { sep: "/", delimiter: ":" } }
  };

  defineProperty(window, "__USKEL_INTERNALS__", { value: internals, writable: true, configurable: true });
  defineProperty(window, "__USKEL_EVENT_PLUGIN_INTERNALS__", { value: eventInternals, writable: true, configurable: true });
  defineProperty(window, "isUskel", { value: true, writable: false, configurable: false });
})();
