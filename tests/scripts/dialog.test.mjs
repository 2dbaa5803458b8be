// The dialog page-API script: button rules, results, option freezing, absence without __USKEL__.
import { test } from "node:test";
import assert from "node:assert/strict";
import { makePage } from "./page_env.mjs";

// [call, sent arguments, reply, result]
const rows = [
  ["ask(message)", (d) => d.ask("Discard?"), { message: "Discard?", buttons: "YesNo" }, "Yes", true],
  ["ask(message) answered No", (d) => d.ask("Discard?"), { message: "Discard?", buttons: "YesNo" }, "No", false],
  ["ask(message) answered Ok", (d) => d.ask("Discard?"), { message: "Discard?", buttons: "YesNo" }, "Ok", false],
  ["ask with title text", (d) => d.ask("Discard?", "Vestrel"), { message: "Discard?", title: "Vestrel", buttons: "YesNo" }, "Yes", true],
  ["ask with kind", (d) => d.ask("Discard?", { kind: "warning" }), { message: "Discard?", kind: "warning", buttons: "YesNo" }, "No", false],
  ["ask with both labels", (d) => d.ask("Q", { okLabel: "Discard", cancelLabel: "Keep" }),
    { message: "Q", buttons: { OkCancelCustom: ["Discard", "Keep"] } }, "Discard", true],
  ["ask with the confirming label only", (d) => d.ask("Q", { okLabel: "Discard" }),
    { message: "Q", buttons: { OkCancelCustom: ["Discard", "No"] } }, "Yes", false],
  ["ask with the cancelling label only", (d) => d.ask("Q", { cancelLabel: "Keep" }),
    { message: "Q", buttons: { OkCancelCustom: ["Yes", "Keep"] } }, "Yes", true],
  ["confirm(message)", (d) => d.confirm("Go?"), { message: "Go?", buttons: "OkCancel" }, "Ok", true],
  ["confirm(message) answered Yes", (d) => d.confirm("Go?"), { message: "Go?", buttons: "OkCancel" }, "Yes", false],
  ["confirm with the confirming label only", (d) => d.confirm("Go?", { okLabel: "Go" }),
    { message: "Go?", buttons: { OkCancelCustom: ["Go", "Cancel"] } }, "Go", true],
  ["confirm with the cancelling label only", (d) => d.confirm("Go?", { cancelLabel: "Stop" }),
    { message: "Go?", buttons: { OkCancelCustom: ["Ok", "Stop"] } }, "Stop", false],
  ["message(message)", (d) => d.message("Saved"), { message: "Saved" }, "Ok", "Ok"],
  ["message with title and kind", (d) => d.message("Saved", { title: "T", kind: "info" }),
    { message: "Saved", title: "T", kind: "info" }, "Ok", "Ok"],
  ["message with the confirming label", (d) => d.message("Saved", { okLabel: "Fine" }),
    { message: "Saved", buttons: { OkCustom: "Fine" } }, "Fine", "Fine"],
  ["message with both labels", (d) => d.message("Saved", { okLabel: "Fine", cancelLabel: "Undo" }),
    { message: "Saved", buttons: { OkCancelCustom: ["Fine", "Undo"] } }, "Undo", "Undo"],
];

test("ask, confirm and message send plugin:dialog|message with the button rules", async (t) => {
  for (const [name, call, args, reply, result] of rows) {
    await t.test(name, async () => {
      const page = makePage();
      page.respond = () => reply;
      assert.equal(await call(page.api.dialog), result);
      assert.equal(page.calls.length, 1);
      assert.equal(page.calls[0].cmd, "plugin:dialog|message");
      assert.deepEqual(page.calls[0].args, args);
    });
  }
});

test("open and save send the options object, frozen first, or an empty object", async (t) => {
  for (const name of ["open", "save"]) {
    await t.test(name, async () => {
      const page = makePage();
      page.respond = () => "/home/u/a.md";
      assert.equal(await page.api.dialog[name](), "/home/u/a.md");
      assert.equal(page.last().cmd, `plugin:dialog|${name}`);
      assert.deepEqual(page.last().args, { options: {} });

      const options = { title: "Open", filters: [{ name: "Markdown", extensions: ["md"] }] };
      await page.api.dialog[name](options);
      assert.ok(Object.isFrozen(options));
      assert.equal(page.last().raw.options, options);
      assert.deepEqual(page.last().args, { options: { title: "Open", filters: [{ name: "Markdown", extensions: ["md"] }] } });

      await page.api.dialog[name]("Pick one");
      assert.deepEqual(page.last().args, { options: { title: "Pick one" } });
    });
  }
});

test("a refused dialog call rejects with the refusal", async () => {
  const page = makePage();
  page.respond = () => { throw "Command plugin:dialog|message not allowed by ACL"; };
  await assert.rejects(page.api.dialog.ask("Q"), (e) => e === "Command plugin:dialog|message not allowed by ACL");
});

test("without __USKEL__ the dialog script defines nothing", () => {
  const page = makePage({ core: false });
  assert.equal(page.window.__USKEL__, undefined);
  assert.ok(!("__USKEL_PLUGIN_DIALOG__" in page.window));
});
