// The dialog facility's page script: alert and confirm become unawaited facility calls.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const source = fs.readFileSync(path.resolve(here, "../../src/uskel/facilities/scripts/dialog_facility.js"), "utf8");

function makePage(respond) {
  const calls = [];
  const context = {};
  context.window = context;
  context.__USKEL_INTERNALS__ = {
    invoke(cmd, args) {
      calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
      return new Promise((resolve) => resolve(respond()));
    },
  };
  vm.createContext(context);
  vm.runInContext(source, context);
  return { window: context, calls };
}

test("alert sends plugin:dialog|message with the text and returns at once", async () => {
  let answer;
  const settled = new Promise((resolve) => { answer = resolve; });
  const page = makePage(() => settled);
  assert.equal(page.window.alert({ toString: () => "Saved" }), undefined);
  assert.equal(page.window.alert(), undefined);
  assert.equal(page.window.alert(undefined), undefined);
  assert.deepEqual(page.calls, [
    { cmd: "plugin:dialog|message", args: { message: "Saved" } },
    { cmd: "plugin:dialog|message", args: { message: "" } },
    { cmd: "plugin:dialog|message", args: { message: "undefined" } },
  ]);
  answer("Ok");
});

test("confirm sends plugin:dialog|confirm and never answers yes unasked", async () => {
  const page = makePage(() => { throw "Command plugin:dialog|confirm not allowed by ACL"; });
  assert.equal(page.window.confirm("Delete?"), false);
  assert.deepEqual(page.calls, [{ cmd: "plugin:dialog|confirm", args: { message: "Delete?" } }]);
  // The refusal is swallowed, not left as an unhandled rejection.
  await new Promise((resolve) => setTimeout(resolve, 10));
});

test("without the bridge the replacements do nothing", () => {
  const context = {};
  context.window = context;
  vm.createContext(context);
  vm.runInContext(source, context);
  assert.equal(context.alert("x"), undefined);
  assert.equal(context.confirm("x"), false);
});
