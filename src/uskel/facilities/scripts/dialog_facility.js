(function () {
  "use strict";
  // alert and confirm become calls of the dialog facility. alert is not awaited and returns at
  // once. confirm cannot wait for an answer without blocking the page, so it sends its call and
  // answers false: a page never goes ahead on a question nobody has answered.
  function invoke(command, args) {
    var internals = window.__USKEL_INTERNALS__;
    if (!internals || typeof internals.invoke !== "function") {
      return;
    }
    var pending = internals.invoke(command, args);
    if (pending && typeof pending.catch === "function") {
      pending.catch(function () {});
    }
  }
  function text(args) {
    return args.length === 0 ? "" : String(args[0]);
  }
  Object.defineProperty(window, "alert", {
    value: function alert() {
      invoke("plugin:dialog|message", { message: text(arguments) });
    },
    writable: true,
    configurable: true,
  });
  Object.defineProperty(window, "confirm", {
    value: function confirm() {
      invoke("plugin:dialog|confirm", { message: text(arguments) });
      return false;
    },
    writable: true,
    configurable: true,
  });
})();
