// How the bridge script settles a call from each transport's answer: a reply settles it once;
// a call the shell dropped (no reply from the document's function, 204 from a request) leaves
// the promise pending. The document's function is gone from window before any page script.
import { test } from "node:test";
import assert from "node:assert/strict";
import vm from "node:vm";
import { DOCUMENT, bridgePage, response, state } from "./bridge_page.mjs";

const bytes = new Uint8Array([1, 2, 3]).buffer;
const ROWS = [
  ["message", "resolved JSON", { message: (done) => done('R"done"') }, { state: "resolved", value: "done" }],
  ["message", "rejected JSON", { message: (done) => done('E"Command x not allowed by ACL"') },
   { state: "rejected", value: "Command x not allowed by ACL" }],
  ["message", "resolved bytes", { message: (done) => done(bytes, true) }, { state: "resolved", value: bytes }],
  ["message", "rejected bytes", { message: (done) => done(bytes, false) }, { state: "rejected", value: bytes }],
  ["message", "dropped: done never called", { message: () => {} }, { state: "pending" }],
  ["scheme", "200 JSON", { scheme: () => response(200, '"2.2.0"') }, { state: "resolved", value: "2.2.0" }],
  ["scheme", "400 JSON", { scheme: () => response(400, '"Command x not allowed by ACL"') },
   { state: "rejected", value: "Command x not allowed by ACL" }],
  ["scheme", "dropped: 204, no body", { scheme: () => response(204, "", null) }, { state: "pending" }],
];

for (const [transport, name, answers, expected] of ROWS) {
  test(`${transport}: ${name}`, async () => {
    const { context, sent } = bridgePage(transport, answers);
    const outcome = await state(vm.runInContext('window.__USKEL_INTERNALS__.invoke("x", {})', context));
    assert.deepEqual(outcome, expected);
    assert.equal(sent.length, 1);  // carried once, never retried on another transport
  });
}

test("the document's own call function is not left on window", () => {
  const { context } = bridgePage("message");
  assert.equal(vm.runInContext('typeof window.__uskelPost + "," + ("__uskelPost" in window)', context), "undefined,false");
});

test("a request names its document by the token the module gave the document's function", async () => {
  const { context, documents } = bridgePage("scheme");
  await state(vm.runInContext('window.__USKEL_INTERNALS__.invoke("x", {})', context));
  assert.deepEqual(documents, [DOCUMENT]);
});

test("a bytes call passes over the message transport for that call only", async () => {
  const { context, sent } = bridgePage(["message", "scheme"]);
  const invoke = (args) => state(vm.runInContext(`window.__USKEL_INTERNALS__.invoke("x", ${args})`, context));
  assert.equal((await invoke("new Uint8Array([1, 2])")).state, "resolved");
  assert.equal((await invoke("{}")).state, "resolved");
  assert.equal((await invoke("{}")).state, "resolved");
  assert.deepEqual(sent.map((s) => s.via), ["scheme", "message", "message"]);
});
