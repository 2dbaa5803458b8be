// The bridge script keeps the run's key from the page's own scripts: a page that puts setters
// and getters on Object.prototype or replaces Function.prototype.call and Array.prototype.forEach
// after the bridge script ran sees no key, while both transports still carry it.
import { test } from "node:test";
import assert from "node:assert/strict";
import vm from "node:vm";
import { KEY, bridgePage, template } from "./bridge_page.mjs";

const TRAPS = `
  var caught = [];
  function look(v) { try { if (/[0-9a-f]{32}/.test(String(v))) caught.push(String(v)); } catch (e) {} }
  function inside(o) { try { if (o && typeof o === "object") { look(o.key); look(o.headers && o.headers["Uskel-Invoke-Key"]); } } catch (e) {} }
  Object.defineProperty(Object.prototype, "Uskel-Invoke-Key", { configurable: true, set: function (v) {
    look(v);
    Object.defineProperty(this, "Uskel-Invoke-Key", { value: v, writable: true, enumerable: true, configurable: true });
  } });
  ["method", "body", "mode", "credentials", "signal"].forEach(function (name) {
    Object.defineProperty(Object.prototype, name, { configurable: true, get: function () { inside(this); } });
  });
  var realApply = Function.prototype.apply, realForEach = Array.prototype.forEach;
  Function.prototype.call = function () {
    for (var i = 0; i < arguments.length; i++) inside(arguments[i]);
    return realApply.apply(this, [arguments[0], Array.prototype.slice.apply(arguments, [1])]);
  };
  Array.prototype.forEach = function (fn, self) {
    var sink = {};
    Object.defineProperty(sink, "Uskel-Invoke-Key", { set: look });
    if (Array.isArray(this[0])) try { fn(["__proto__", sink]); } catch (e) {}  // a list of header pairs
    return realApply.apply(realForEach, [this, [fn, self]]);
  };
`;

for (const transport of ["message", "scheme"]) {
  test(`the page's scripts never see the key on its way to the ${transport} transport`, async () => {
    const { context, sent } = bridgePage(transport);
    vm.runInContext(TRAPS, context);
    const value = await vm.runInContext(
      'window.__USKEL_INTERNALS__.invoke("plugin:app|version", {}, {headers: {"X-Page": "1"}})', context);
    assert.equal(value, "2.2.0");
    assert.deepEqual(sent, [{ via: transport, key: KEY }]);
    assert.equal(vm.runInContext("JSON.stringify(caught)", context), "[]");
  });
}

// Plain ASCII, like the other page scripts: the engine keeps such a script as 8-bit text, in
// which the attack test finds this run's key.
test("the bridge script is plain ASCII", () => {
  assert.equal(/[^\x00-\x7f]/.test(template), false);
});
