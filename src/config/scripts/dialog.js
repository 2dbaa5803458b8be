// Dialog page-API script: adds __USKEL__.dialog when the core script has built __USKEL__.
(function () {
  "use strict";

  if (!window.__USKEL__) {
    return;
  }

  async function invoke(cmd, args) {
    return window.__USKEL_INTERNALS__.invoke(cmd, args);
  }

  function given(value) {
    return value !== undefined && value !== null;
  }

  function messageOptions(options) {
    if (typeof options === "string") {
      return { title: options };
    }
    return options || {};
  }

  // The buttons argument and the label of the confirming button.
  // preset: "YesNo" for ask, "OkCancel" for confirm, null for message.
  function buttons(options, preset, confirmDefault, cancelDefault) {
    var ok = options.okLabel;
    var cancel = options.cancelLabel;
    if (!given(ok) && !given(cancel)) {
      return { buttons: preset === null ? undefined : preset, confirm: confirmDefault };
    }
    if (preset === null && !given(cancel)) {
      return { buttons: { OkCustom: ok }, confirm: ok };
    }
    var confirm = given(ok) ? ok : confirmDefault;
    return { buttons: { OkCancelCustom: [confirm, given(cancel) ? cancel : cancelDefault] }, confirm: confirm };
  }

  function showMessage(message, opts, choice) {
    return invoke("plugin:dialog|message", {
      message: message,
      title: opts.title,
      kind: opts.kind,
      buttons: choice.buttons
    });
  }

  async function ask(message, options) {
    var opts = messageOptions(options);
    var choice = buttons(opts, "YesNo", "Yes", "No");
    return (await showMessage(message, opts, choice)) === choice.confirm;
  }

  async function confirm(message, options) {
    var opts = messageOptions(options);
    var choice = buttons(opts, "OkCancel", "Ok", "Cancel");
    return (await showMessage(message, opts, choice)) === choice.confirm;
  }

  async function message(text, options) {
    var opts = messageOptions(options);
    return showMessage(text, opts, buttons(opts, null, "Ok", "Cancel"));
  }

  // The caller's options object is frozen before it is sent, so it cannot change under the call.
  function fileOptions(options) {
    if (typeof options === "string") {
      return Object.freeze({ title: options });
    }
    if (options !== null && typeof options === "object") {
      return Object.freeze(options);
    }
    return {};
  }

  async function open(options) {
    return invoke("plugin:dialog|open", { options: fileOptions(options) });
  }

  async function save(options) {
    return invoke("plugin:dialog|save", { options: fileOptions(options) });
  }

  var dialog = Object.create(null);
  dialog.ask = ask;
  dialog.confirm = confirm;
  dialog.message = message;
  dialog.open = open;
  dialog.save = save;
  Object.freeze(dialog);

  window.__USKEL_PLUGIN_DIALOG__ = dialog;
  Object.defineProperty(window.__USKEL__, "dialog", { value: dialog });
})();
