// A fake page for the shell's bridge script: a vm context whose global is its own `window`,
// with the document's own call function and fetch standing in for the shell. Each records
// what reaches it; `answers` says how each transport answers.
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const template = fs.readFileSync(path.resolve(here, "../../src/uskel/gtk/bridge.js"), "utf8");
export const KEY = "0123456789abcdef0123456789abcdef";
export const DOCUMENT = "4294967297:00112233445566778899aabbccddeeff";

// answers.message(done): calls done as the web process module would (or never);
// answers.scheme(): the fetch Response the shell's request handler would give.
// `transports`: one transport's name, or the order of several.
export function bridgePage(transports, answers = {}) {
  const sent = [];
  const documents = [];  // the document each request named
  const context = vm.createContext({});
  const window = vm.runInContext("this", context);
  window.window = window;
  window.crypto = { getRandomValues: (a) => { a[0] = 1 + Math.floor(Math.random() * 1e9); return a; } };
  window.fetch = function (url, init) {
    const headers = {};
    for (const name of Object.keys(init.headers)) headers[name] = init.headers[name];
    sent.push({ via: "scheme", key: headers["Uskel-Invoke-Key"] });
    documents.push(headers["Uskel-Document"]);
    return Promise.resolve(answers.scheme ? answers.scheme() : response(200, '"2.2.0"'));
  };
  window.__uskelPost = function (command, payload, key, headers, done) {
    sent.push({ via: "message", key });
    if (answers.message) answers.message(done); else done('R"2.2.0"');
  };
  window.__uskelPost.document = DOCUMENT;
  const source = template.replace("@USKEL_BRIDGE_KEY@", KEY)
    .replace("@USKEL_METADATA@", "{}")
    .replace("@USKEL_TRANSPORTS@", JSON.stringify([].concat(transports)));
  vm.runInContext(source, context);
  return { context, window, sent, documents };
}

export function response(status, text, type = "application/json") {
  return {
    ok: status >= 200 && status < 300, status, headers: { get: () => type },
    text: () => Promise.resolve(text), arrayBuffer: () => Promise.resolve(new TextEncoder().encode(text).buffer),
  };
}

// How a promise stands after the pending tasks of the page have run.
export async function state(promise) {
  let outcome = { state: "pending" };
  promise.then((value) => { outcome = { state: "resolved", value }; }, (value) => { outcome = { state: "rejected", value }; });
  for (let i = 0; i < 10; i++) await new Promise((r) => setImmediate(r));
  return outcome;
}
