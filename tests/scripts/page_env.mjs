// A fake page for the page scripts: a vm context whose global is its own `window`, with a
// recording __USKEL_INTERNALS__ in place of the shell's bridge script.
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const scriptsDir = path.resolve(here, "../../src/config/scripts");
export const coreSource = fs.readFileSync(path.join(scriptsDir, "core.js"), "utf8");
export const dialogSource = fs.readFileSync(path.join(scriptsDir, "dialog.js"), "utf8");

const HOOK = "__USKEL_TO_IPC_KEY__";

// What the bridge puts on the wire: undefined members left out, hooked values replaced by
// what the hook returns. Produces plain values of this realm so deepStrictEqual can compare.
export function wire(value) {
  if (value === null || value === undefined) {
    return value;
  }
  if ((typeof value === "object" || typeof value === "function") && typeof value[HOOK] === "function") {
    return wire(value[HOOK]());
  }
  if (Array.isArray(value)) {
    return Array.from(value, (v) => (v === undefined ? null : wire(v)));
  }
  if (typeof value === "object") {
    const out = {};
    for (const key of Object.keys(value)) {
      if (value[key] !== undefined) {
        out[key] = wire(value[key]);
      }
    }
    return out;
  }
  return value;
}

// options.core / options.dialog: which scripts to load; options.bridge: install the hooks.
export function makePage({ core = true, dialog = true, bridge = true } = {}) {
  const page = {
    calls: [],
    callbacks: new Map(),
    unregistered: [],
    droppedListeners: [],
    // Decides each reply: return a value, a promise, or throw to reject.
    respond: () => null,
  };
  const context = {};
  context.window = context;
  let nextCallback = 1;
  if (bridge) {
    context.isUskel = true;
    context.__USKEL_INTERNALS__ = {
      invoke(cmd, args, options) {
        const call = { cmd, args: wire(args), raw: args, options };
        page.calls.push(call);
        return new Promise((resolve) => resolve(page.respond(call)));
      },
      transformCallback(callback, once) {
        const id = nextCallback++;
        page.callbacks.set(id, { callback, once });
        return id;
      },
      unregisterCallback(id) {
        page.unregistered.push(id);
        page.callbacks.delete(id);
      },
      convertFileSrc(filePath, protocol) {
        return `${protocol}://localhost/${encodeURIComponent(filePath)}`;
      },
      metadata: { currentWindow: { label: "main" }, currentWebview: { windowLabel: "main", label: "main" } },
      plugins: { path: { sep: "/", delimiter: ":" } },
    };
    context.__USKEL_EVENT_PLUGIN_INTERNALS__ = {
      unregisterListener(event, eventId) {
        page.droppedListeners.push([event, eventId]);
      },
    };
  }
  vm.createContext(context);
  if (core) {
    vm.runInContext(coreSource, context, { filename: "core.js" });
  }
  if (dialog) {
    vm.runInContext(dialogSource, context, { filename: "dialog.js" });
  }
  page.window = context;
  page.api = context.__USKEL__;
  page.last = () => page.calls[page.calls.length - 1];
  page.fire = (id, value) => page.callbacks.get(id).callback(value);
  return page;
}

// Lets pending promise reactions run.
export const settle = () => new Promise((resolve) => setImmediate(resolve));
