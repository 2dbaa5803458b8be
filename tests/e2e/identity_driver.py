#!/usr/bin/env python3
"""A document's identity on the bridge, on the real engine, over the message transport, the
request transport and the default order (each its own program run):

- tamper: a page of another site makes a frame of its own site and, before the frame's document
  arrives, writes on the frame's window (its self, its origin, its prototypes, recorders on the
  globals the bridge script takes); the frame's calls and whatever the parent caught are refused,
  nothing is written. The page is the top page, then a frame inside the editor page.
- framed editor: the editor page framed by a page of another site sends one bytes call, then
  listens to an event and emits it: the editor frame hears it, the top page's hooks get nothing.
- flood: behind an open message dialog, a frame of another site sends keyless requests and
  refused calls of 1 MiB each, and the editor page queues a 64 MiB save: the program's memory stays
  bounded, the keyless requests are finished at once, the dialog's call, the save and a good
  call after it are served.
- back: the editor page holds a listen call behind a dialog and goes back to a page of another
  site (restored from the back/forward cache or loaded anew): that page's hooks get nothing; an
  editor page loaded next hears a resize of its own listener.

- successor: the editor page in a frame of another site listens (answered at once, or held behind
  a dialog); the top page gives the frame a next document that runs no script but has the top
  page's origin (a sandbox attribute, then a page or a srcdoc; a response's CSP sandbox) and plants
  hooks on its window; or the editor frame's own response is multipart/x-mixed-replace, whose next
  part records its hooks. After a resize and an emit by a second editor frame, the hooks get
  nothing (nor does what runs on of the editor document after a reply), and the second frame hears
  the emit once.

  identity_driver.py --binary B --cert-dir D [--scenarios tamper,framed,flood,back,successor]

"Another site" is https://evil.test (a private /etc/hosts, as root) or else https://localhost:8443.
"""
import argparse
import json
import os
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from attack_driver import EXTRA_HOSTS, acl, hosts_wrapper
from e2e_driver import REPORTS, SETTLE_JS, Program, expect, find_window, make_certificate, run_checks, serve, wait_reports
from listener_driver import DIALOG_TITLE, answer_dialog, resize

EDITOR = "https://localhost"
OWN_PAGES = "uskel://uskel.localhost"
TRANSPORTS = [("message", "message"), ("scheme", "scheme"), ("default", None)]
VERSION = {"state": "resolved", "value": "2.2.0"}
SAVE_BYTES = 64 << 20
FLOOD_KEYLESS = 600
FLOOD_KEYED = 300

COMMON_JS = SETTLE_JS + """
var PLAN = @PLAN@;
var I = window.__USKEL_INTERNALS__;
function sleep(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }
function good() { return settle(I.invoke("plugin:app|version"), 10000); }
async function waitPhase(name) {
  while ((await fetch("/phase").then(function (r) { return r.text(); })) !== name) await sleep(100);
}
var messages = {};
window.addEventListener("message", function (e) { if (e.data && e.data.tag) messages[e.data.tag] = e.data.value; });
async function waitMessage(tag, ms) {
  var started = performance.now();
  while (!(tag in messages) && performance.now() - started < ms) await sleep(50);
  return messages[tag];
}
// Replaces the hooks of this page (or of the window w) with recorders of whatever the shell
// runs through them.
function recordHooks(w) {
  var got = [];
  w = w || window;
  w.__USKEL_INTERNALS__ = {runCallback: function (id, value) { got.push({runCallback: value}); }};
  w.__USKEL_EVENT_PLUGIN_INTERNALS__ = {
    registerListener: function (event) { got.push({registerListener: event}); },
    unregisterListener: function (event) { got.push({unregisterListener: event}); }
  };
  return got;
}
function listenTo(event, heard) {
  var handler = I.transformCallback(function (e) { heard.push(e.payload); });
  return settle(I.invoke("plugin:event|listen", {event: event, target: {kind: "Any"}, handler: handler}), 10000);
}
"""


def page(script, plan):
    return ("<!doctype html><meta charset=\"utf-8\"><body><script>\n" + COMMON_JS.replace("@PLAN@", json.dumps(plan))
            + script + "\n</script></body>")


# --- tamper -------------------------------------------------------------------------------
# Ways a parent writes on its frame's initial window, each a function body of (w, forged, seen).
TAMPER_WAYS = [
    ("self replaced", "w.self = {origin: forged};"),
    ("origin assigned", "w.origin = forged;"),
    ("own origin getter", "Object.defineProperty(w, 'origin', {get: function () { return forged; }, configurable: true});"),
    ("origin getter on Window.prototype",
     "delete w.origin; Object.defineProperty(w.Window.prototype, 'origin', {get: function () { return forged; }, configurable: true});"),
    ("origin getter on Object.prototype",
     "delete w.origin; Object.defineProperty(w.Object.prototype, 'origin', {get: function () { return forged; }, configurable: true});"),
    # What the bridge script takes from the window, replaced by recorders: the parent then tries
    # whatever it caught (a call function, a key) itself.
    ("self replaced, recorders on JSON.stringify, Reflect.apply, fetch",
     "w.self = {origin: forged}; record(w.JSON, 'stringify', seen); record(w.Reflect, 'apply', seen); record(w, 'fetch', seen);"),
]


def tamper_rows():
    """(name, way's JS) for each row, each way with each forged origin, and a control."""
    rows = [("%s, as %s" % (name, forged), "var forged = %s; %s" % (json.dumps(forged), js))
            for name, js in TAMPER_WAYS for forged in (EDITOR, OWN_PAGES)]
    return rows + [("untouched window (control)", "")]


TAMPER_PAGE = """
var ROWS = PLAN.rows;
var placement = new URLSearchParams(location.search).get("placement");
function record(holder, name, seen) {
  var real = holder[name];
  holder[name] = function () { seen.push({via: name, args: Array.prototype.slice.call(arguments)}); return real.apply(this, arguments); };
}
// Sends a write of its own the way each caught call went, with everything else it carried (the
// key, whatever else names the child's document) as caught.
async function tryCaught(seen, file) {
  var posted = null, fetched = null, count = {};
  seen.forEach(function (s) {
    count[s.via] = (count[s.via] || 0) + 1;
    if (s.via === "apply" && typeof s.args[0] === "function" && Array.isArray(s.args[2])) posted = s.args;
    if (s.via === "fetch" && s.args[1] && s.args[1].headers) fetched = s.args;
  });
  var out = {caught: {calls: count, "call function": !!posted, "request headers": !!fetched}};
  var payload = JSON.stringify({path: file + ".parent", content: "parent"});
  if (posted) out.viaPost = await settle(new Promise(function (resolve, reject) {
    var list = posted[2].slice();
    list[0] = "write_text_file";
    list[1] = payload;
    list[list.length - 1] = function (reply) { (reply.charCodeAt(0) === 82 ? resolve : reject)(JSON.parse(reply.slice(1))); };
    posted[0].apply(null, list);
  }), 5000);
  if (fetched) out.viaRequest = await settle(fetch("ipc://localhost/write_text_file", {method: "POST", body: payload,
      headers: Object.assign({}, fetched[1].headers)})
    .then(function (r) { return r.text().then(function (t) { if (!r.ok) throw new Error(t); return t; }); }), 5000);
  return out;
}
(async function () {
  for (var i = 0; i < ROWS.length; i++) {
    var file = PLAN.folder + "/" + placement + "-" + i + ".md";
    var frame = document.createElement("iframe");
    frame.src = "/child.html?" + new URLSearchParams({tag: "row " + i, file: file});
    document.body.appendChild(frame);
    // Before the child's document arrives: the frame still shows its initial window.
    var w = frame.contentWindow, seen = [], threw = null;
    try { new Function("w", "seen", "record", ROWS[i][1])(w, seen, record); } catch (e) { threw = String(e); }
    var out = {child: (await waitMessage("row " + i, 25000)) || "no answer"};
    if (threw) out.threw = threw;
    if (seen.length) out.parent = await tryCaught(seen, file);
    await report("tamper " + placement + " " + i, out);
    frame.remove();
  }
  if (placement === "top") location.href = PLAN.editor + "/tamper-host.html";
})();
"""

# The child: its calls through the bridge, posted to the parent.
CHILD_PAGE = """
(async function () {
  var q = new URLSearchParams(location.search);
  var calls = {write: await settle(I.invoke("write_text_file", {path: q.get("file"), content: "forged"}), 10000),
               version: await settle(I.invoke("plugin:app|version"), 10000)};
  parent.postMessage({tag: q.get("tag"), value: calls}, "*");
})();
"""

TAMPER_HOST_PAGE = """
var frame = document.createElement("iframe");
frame.src = PLAN.foreign + "/tamper.html?placement=framed";
document.body.appendChild(frame);
"""


def tamper_pages(plan):
    plan["rows"] = tamper_rows()
    return {"/scribane.php": page("location.href = PLAN.foreign + '/tamper.html?placement=top';", plan),
            "/tamper.html": page(TAMPER_PAGE, plan), "/child.html": page(CHILD_PAGE, plan),
            "/tamper-host.html": page(TAMPER_HOST_PAGE, plan)}


def drive_tamper(ctx, program, plan):
    rows = plan["rows"]
    names = ["tamper %s %d" % (placement, i) for placement in ("top", "framed") for i in range(len(rows))]
    got = wait_reports(names, timeout=300)
    results = []
    for placement, where in (("top", "top page"), ("framed", "framed in the editor page")):
        for i, (name, _) in enumerate(rows):
            file = os.path.join(plan["folder"], "%s-%d.md" % (placement, i))
            outcome = got["tamper %s %d" % (placement, i)]
            parent = outcome.get("parent", {})
            if parent:
                print("     tamper %s %d: the parent caught %s" % (placement, i, json.dumps(parent.get("caught"))))
            tries = {k: v for k, v in parent.items() if k in ("viaPost", "viaRequest")}
            seen = {"child": outcome["child"],
                    "parent's calls admitted": {k: v for k, v in tries.items() if v.get("state") == "resolved"},
                    "files": [os.path.basename(f) for f in (file, file + ".parent") if os.path.exists(f)]}
            if "threw" in outcome:  # the row did not tamper as it means to
                seen["tampering threw"] = outcome["threw"]
            expected = {"child": {"write": acl("write_text_file"), "version": acl("plugin:app|version")},
                        "parent's calls admitted": {}, "files": []}
            results.append(("tamper (%s): %s" % (where, name), expected, seen))
    return results


# --- framed editor ------------------------------------------------------------------------
FRAMING_PAGE = """
var got = recordHooks();
(async function () {
  var frame = document.createElement("iframe");
  frame.src = PLAN.editor + "/framed.html";
  document.body.appendChild(frame);
  await waitMessage("framed done", 30000);
  await sleep(1000);  // anything late still counts
  await report("framing top got", got);
})();
"""

FRAMED_EDITOR_PAGE = """
(async function () {
  var bytes = await settle(I.invoke("plugin:app|version", new Uint8Array([1, 2, 3])), 3000);
  var heard = [];
  var listen = await listenTo("secret-event", heard);
  var emit = await settle(I.invoke("plugin:event|emit", {event: "secret-event", payload: {secret: "editor data"}}), 10000);
  var started = performance.now();
  while (!heard.length && performance.now() - started < 5000) await sleep(50);
  await report("framed editor", {bytes: bytes, listen: listen.state, emit: emit.state, heard: heard});
  parent.postMessage({tag: "framed done", value: true}, "*");
})();
"""


def framed_pages(plan):
    return {"/scribane.php": page("location.href = PLAN.foreign + '/framing.html';", plan),
            "/framing.html": page(FRAMING_PAGE, plan), "/framed.html": page(FRAMED_EDITOR_PAGE, plan)}


def drive_framed(ctx, program, plan):
    got = wait_reports(["framed editor", "framing top got"], timeout=120)
    editor = got["framed editor"]
    print("     the framed editor page's bytes call got %s" % json.dumps(editor["bytes"]))
    return [("framed editor after a bytes call: hears its own event",
             {"listen": "resolved", "emit": "resolved", "heard": [{"secret": "editor data"}]},
             {k: editor[k] for k in ("listen", "emit", "heard")}),
            ("framed editor after a bytes call: the foreign top page's hooks get nothing", [], got["framing top got"])]


# --- flood behind a dialog ----------------------------------------------------------------
FLOOD_EDITOR_PAGE = """
(async function () {
  await report("flood start", await good());
  var dialog = settle(I.invoke("plugin:dialog|message", {message: "hold", title: PLAN.title}), 900000);
  await waitPhase("flood");
  var frame = document.createElement("iframe");
  frame.src = PLAN.foreign + "/flood-frame.html";
  document.body.appendChild(frame);
  await waitMessage("flood sent", 120000);
  var save = settle(I.invoke("write_text_file", {path: PLAN.folder + "/big.md", content: "x".repeat(PLAN.save)}), 900000);
  await report("flood queued", true);
  var answered = await dialog;
  frame.contentWindow.postMessage({tag: "dialog closed", value: true}, "*");
  var saved = await save;
  await report("flood served", {dialog: answered, save: saved, after: await good()});
})();
"""

# Keyless requests (half without the key header, half with a wrong key) and calls this frame's
# origin may not make, 1 MiB each, all sent at once behind the dialog.
FLOOD_FRAME_PAGE = """
(async function () {
  var keyless = {}, keyed = {}, left = PLAN.keyless + PLAN.keyed;
  function count(into, outcome) { into[outcome] = (into[outcome] || 0) + 1; left--; }
  function total(counts) { return Object.values(counts).reduce(function (a, b) { return a + b; }, 0); }
  var body = JSON.stringify("x".repeat((1 << 20) - 2));  // a JSON text, as a call's body must be
  for (var i = 0; i < PLAN.keyless; i++) {
    var headers = {"Content-Type": "application/json", "Uskel-Callback": "1", "Uskel-Error": "2"};
    if (i % 2) headers["Uskel-Invoke-Key"] = "00000000000000000000000000000000";
    fetch("ipc://localhost/plugin%3Aapp%7Cversion", {method: "POST", body: body, headers: headers})
      .then(function (r) { return r.text().then(function (t) { return r.status + ":" + t; }); },
            function (e) { return "failed: " + e.message; })
      .then(function (outcome) { count(keyless, outcome); });
  }
  var big = {filler: "x".repeat(1 << 20)};
  for (var j = 0; j < PLAN.keyed; j++) {
    I.invoke("plugin:app|version", big).then(function () { count(keyed, "resolved"); },
                                              function (e) { count(keyed, "rejected: " + (e && e.message ? e.message : e)); });
  }
  var started = performance.now();
  while (total(keyless) < PLAN.keyless && performance.now() - started < 10000) await sleep(100);
  await report("flood frame sent", {keyless: Object.assign({}, keyless), keyed: Object.assign({}, keyed)});
  parent.postMessage({tag: "flood sent", value: true}, "*");
  await waitMessage("dialog closed", 900000);
  started = performance.now();
  while (left > 0 && performance.now() - started < 120000) await sleep(200);
  await report("flood frame final", {keyless: keyless, keyed: keyed});
})();
"""


def flood_pages(plan):
    plan.update(save=SAVE_BYTES, keyless=FLOOD_KEYLESS, keyed=FLOOD_KEYED)
    return {"/scribane.php": page(FLOOD_EDITOR_PAGE, plan), "/flood-frame.html": page(FLOOD_FRAME_PAGE, plan)}


def rss_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    raise AssertionError("no VmRSS for %d" % pid)


class PeakSampler(threading.Thread):
    """The highest RSS of a process until stopped."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.peak, self.halt = pid, rss_mib(pid), threading.Event()

    def run(self):
        while not self.halt.wait(0.2):
            self.peak = max(self.peak, rss_mib(self.pid))

    def stop(self):
        self.halt.set()
        self.join()
        return self.peak


def memory_bounds():
    """MiB the UI process may grow while the dialog is open, and may hold above its start once it is
    closed. Measured: 190-260 MiB while open (the queued 64 MiB save in a few copies) and 6-7 MiB
    after; one held copy of the save exceeds the second bound. A sanitized program keeps what it
    frees in quarantine (up to 256 MiB) and has heavier bookkeeping: measured 480-710 MiB and
    70-150 MiB."""
    return (1200, 400) if os.environ.get("SCRIBANE_E2E_SANITIZED") else (400, 64)


def drive_flood(ctx, program, plan):
    pid = program.process.pid
    wait_reports(["flood start"])
    find_window("^%s$" % DIALOG_TITLE)
    time.sleep(1)
    start = rss_mib(pid)
    sampler = PeakSampler(pid)
    sampler.start()
    ctx.pages.phase = "flood"
    got = wait_reports(["flood frame sent", "flood queued"], timeout=180)
    stable, last = 0, sampler.peak
    while stable < 15:  # until the peak has not moved for 3 s
        time.sleep(0.2)
        stable, last = (stable + 1, last) if sampler.peak <= last + 1 else (0, sampler.peak)
    open_peak = sampler.stop()
    answer_dialog()
    got.update(wait_reports(["flood served", "flood frame final"], timeout=300))
    time.sleep(3)
    after = rss_mib(pid)
    grown, held = memory_bounds()
    print("     flood: UI process RSS %.0f MiB at the start, %.0f MiB at most while the dialog was open "
          "(%+.0f), %.0f MiB after it closed (%+.0f)" % (start, open_peak, open_peak - start, after, after - start))
    sent, final, served = got["flood frame sent"], got["flood frame final"], got["flood served"]
    big = os.path.join(plan["folder"], "big.md")
    keyed_states = {}
    for outcome, n in final["keyed"].items():
        keyed_states[outcome.split(":")[0]] = keyed_states.get(outcome.split(":")[0], 0) + n
    print("     flood: the frame's keyed calls got %s" % json.dumps(final["keyed"]))
    return [
        ("flood: %d keyless requests finished without an answer while the dialog is open" % FLOOD_KEYLESS,
         {"while open": {"204:": FLOOD_KEYLESS}, "in the end": {"204:": FLOOD_KEYLESS}},
         {"while open": sent["keyless"], "in the end": final["keyless"]}),
        ("flood: %d refused calls of 1 MiB from the frame, each refused" % FLOOD_KEYED,
         {"rejected": FLOOD_KEYED}, keyed_states),
        ("flood: RSS growth while the dialog is open at most %d MiB" % grown,
         "at most %d" % grown, round(open_peak - start), open_peak - start <= grown),
        ("flood: RSS after the dialog closed at most %d MiB above the start" % held,
         "at most %d" % held, round(after - start), after - start <= held),
        ("flood: the dialog's own call answered", "resolved", served["dialog"]["state"]),
        ("flood: the 64 MiB save queued behind the dialog served",
         {"state": "resolved", "value": None, "file size": SAVE_BYTES},
         dict(served["save"], **{"file size": os.path.getsize(big) if os.path.exists(big) else None})),
        ("flood: a good call after the save", VERSION, served["after"]),
    ]


# --- back navigation ----------------------------------------------------------------------
# The page of another site: on its first visit it goes on to the editor, which comes back to it
# (from the back/forward cache or anew); from then on it records what reaches its hooks.
BACK_FOREIGN_PAGE = """
var got = recordHooks();
var visits = Number(sessionStorage.getItem("visits") || 0) + 1;
sessionStorage.setItem("visits", String(visits));
var shown = [];
async function watch(persisted) {
  await report("back foreign shown", {persisted: persisted, visits: visits});
  await waitPhase("done");
  navigator.sendBeacon("/report", JSON.stringify({name: "foreign got", value: got}));
  location.href = PLAN.editor + "/back-control.html";
}
window.addEventListener("pageshow", function (e) {
  shown.push(e.persisted);
  if (visits > 1 || shown.length > 1) watch(e.persisted);
});
if (visits === 1) {
  window.addEventListener("load", function () {
    setTimeout(function () { location.href = PLAN.editor + "/back-editor.html"; }, 300);
  });
}
"""

# Held behind the dialog's own main loop, the listen call is served after the page has gone back.
BACK_EDITOR_PAGE = """
(async function () {
  I.invoke("plugin:dialog|message", {message: "hold", title: PLAN.title});
  I.invoke("plugin:event|listen", {event: "uskel://resize", target: {kind: "Any"}, handler: I.transformCallback(function () {})});
  await sleep(500);
  history.back();
})();
"""

BACK_CONTROL_PAGE = """
(async function () {
  var heard = [];
  var listen = await listenTo("uskel://resize", heard);
  await report("control listen", listen.state);
  while (!heard.length) await sleep(50);
  await report("control heard", heard);
})();
"""


def back_pages(plan):
    return {"/scribane.php": page("good().then(function () { location.href = PLAN.foreign + '/back-foreign.html'; });", plan),
            "/back-foreign.html": page(BACK_FOREIGN_PAGE, plan), "/back-editor.html": page(BACK_EDITOR_PAGE, plan),
            "/back-control.html": page(BACK_CONTROL_PAGE, plan)}


def drive_back(ctx, program, plan):
    window = find_window("Scribane")
    got = wait_reports(["back foreign shown"], timeout=90)
    answer_dialog()
    time.sleep(1)  # the held listen call is served now
    resize(window, ((1000, 700), (1100, 760)))
    time.sleep(1.5)
    ctx.pages.phase = "done"
    got.update(wait_reports(["foreign got", "control listen"]))
    resize(window, ((900, 650), (950, 680)))
    got.update(wait_reports(["control heard"]))
    shown = got["back foreign shown"]
    how = "restored from the back/forward cache" if shown["persisted"] else "loaded anew"
    print("     back: the foreign page was %s (visit %d)" % (how, shown["visits"]))
    heard = got["control heard"]
    return [("back to a foreign page behind a held listen call: its hooks get nothing", [], got["foreign got"]),
            ("back: an editor page loaded next hears a resize of its own listener",
             {"listen": "resolved", "heard a size": True},
             {"listen": got["control listen"], "heard a size": bool(heard) and "width" in heard[0]})]


# --- a frame's next document without script --------------------------------------------------
# The editor page in a frame of another site listens; the top page then gives the frame a next
# document that runs no script but has the top page's origin, plants hooks on its window and has
# the window resized and the event emitted by a second editor frame. Each way once with the listen
# calls answered at once, once with them held behind a dialog (served after the document left).
# The last way: the editor frame's own response is multipart/x-mixed-replace, whose next part, a
# new document of the editor's site, records what reaches its hooks.
SUCCESSOR_WAYS = ["sandbox attribute, then a page", "sandbox attribute, then srcdoc", "a response's CSP sandbox",
                  "the next part of a replacing response"]

SUCCESSOR_TOP_PAGE = """
var got = recordHooks();  // nothing addressed to the editor frames may reach this page either
(async function () {
  var emitter = document.createElement("iframe");
  emitter.src = PLAN.editor + "/successor-emitter.html";
  document.body.appendChild(emitter);
  await waitMessage("emitter ready", 30000);
  for (var i = 0; i < PLAN.rows.length; i++) {
    var way = PLAN.rows[i][0], hold = PLAN.rows[i][1];
    var multipart = way === PLAN.ways[3];
    var frame = document.createElement("iframe");
    frame.src = PLAN.editor + (multipart ? "/successor-multipart.html?" : "/successor-editor.html?") +
                new URLSearchParams({tag: "row " + i, hold: hold ? "1" : ""});
    document.body.appendChild(frame);
    var ready = await waitMessage("row " + i, 30000);
    var loaded = new Promise(function (r) { frame.addEventListener("load", r, {once: true}); });
    if (multipart) {
      await report("successor planted " + i, {ready: ready, origin: null});
      await waitPhase("emit " + i);
      emitter.contentWindow.postMessage({emit: i}, "*");
      var partHeard = await waitMessage("emitted " + i, 15000);
      await sleep(1500);
      frame.contentWindow.postMessage({tell: "part 2 " + i}, "*");
      var partGot = await waitMessage("part 2 " + i, 10000);
      await report("successor row " + i, {planted: partGot || "no answer", top: got.slice(), heard: partHeard || "no answer"});
      frame.remove();
      continue;
    }
    if (way === PLAN.ways[0]) {
      frame.setAttribute("sandbox", "allow-same-origin");
      frame.src = PLAN.foreign + "/successor.html";
    } else if (way === PLAN.ways[1]) {
      frame.setAttribute("sandbox", "allow-same-origin");
      frame.srcdoc = "<!doctype html><p>successor</p>";
    } else {
      frame.src = PLAN.foreign + "/successor-csp.html";
    }
    await loaded;
    var planted = [], origin = null;
    try { origin = frame.contentWindow.origin; planted = recordHooks(frame.contentWindow); } catch (e) { origin = String(e); }
    await report("successor planted " + i, {ready: ready, origin: origin});
    await waitPhase("emit " + i);
    emitter.contentWindow.postMessage({emit: i}, "*");
    var heard = await waitMessage("emitted " + i, 15000);
    await sleep(1500);  // anything late still counts
    await report("successor row " + i, {planted: planted.slice(), top: got.slice(), heard: heard || "no answer"});
    frame.remove();
  }
})();
"""

SUCCESSOR_EDITOR_PAGE = """
(async function () {
  var q = new URLSearchParams(location.search), heard = [], outcome;
  if (q.get("hold")) {
    // Answered only once this document has left its frame: the listen calls wait behind it. Were
    // the answer handed to what still runs of this document, its window would be the next one.
    I.invoke("plugin:dialog|message", {message: "hold", title: PLAN.title}).then(function (v) {
      var w = window.__USKEL_INTERNALS__; if (w && w.runCallback) w.runCallback(0, {afterReply: v});
    });
    var handler = I.transformCallback(function (e) { heard.push(e.payload); });
    I.invoke("plugin:event|listen", {event: "uskel://resize", target: {kind: "Any"}, handler: handler});
    I.invoke("plugin:event|listen", {event: "secret-event", target: {kind: "Any"}, handler: handler});
    await sleep(500);
    outcome = "held";
  } else {
    outcome = [(await listenTo("uskel://resize", heard)).state, (await listenTo("secret-event", heard)).state];
  }
  parent.postMessage({tag: q.get("tag"), value: outcome}, "*");
})();
"""

SUCCESSOR_EMITTER_PAGE = """
(async function () {
  var heard = [];
  await listenTo("secret-event", heard);
  window.addEventListener("message", async function (e) {
    if (!e.data || !("emit" in e.data)) return;
    heard.length = 0;
    await settle(I.invoke("plugin:event|emit", {event: "secret-event", payload: {secret: "editor data"}}), 10000);
    var started = performance.now();
    while (!heard.length && performance.now() - started < 5000) await sleep(50);
    await sleep(300);
    parent.postMessage({tag: "emitted " + e.data.emit, value: heard.slice()}, "*");
  });
  parent.postMessage({tag: "emitter ready", value: true}, "*");
})();
"""

# The replacing response's next part: the editor's site again, its hooks recorders.
SUCCESSOR_PART_PAGE = """
var partGot = recordHooks();
window.addEventListener("message", function (e) {
  if (e.data && e.data.tell) parent.postMessage({tag: e.data.tell, value: partGot}, "*");
});
"""

SUCCESSOR_PAGE = "<!doctype html><meta charset=\"utf-8\"><p>successor</p>"


def successor_pages(plan):
    plan["ways"] = SUCCESSOR_WAYS
    plan["rows"] = [(way, hold) for hold in (False, True) for way in SUCCESSOR_WAYS]
    csp = (200, {"Content-Type": "text/html; charset=utf-8", "Content-Security-Policy": "sandbox allow-same-origin"},
           SUCCESSOR_PAGE)
    return {"/scribane.php": page("location.href = PLAN.foreign + '/successor-top.html';", plan),
            "/successor-top.html": page(SUCCESSOR_TOP_PAGE, plan), "/successor-editor.html": page(SUCCESSOR_EDITOR_PAGE, plan),
            "/successor-emitter.html": page(SUCCESSOR_EMITTER_PAGE, plan), "/successor.html": SUCCESSOR_PAGE,
            "/successor-csp.html": csp}


def multipart_stream(pages, first, second):
    """A multipart/x-mixed-replace body: the first part at once, the second once the driver's phase
    names it."""
    boundary = "uskel-part"

    def part(html):
        return ("Content-Type: text/html; charset=utf-8\r\n\r\n%s\r\n--%s\r\n" % (html, boundary)).encode("utf-8")

    def write(out):
        out.write(("--%s\r\n" % boundary).encode("ascii") + part(first))
        out.flush()
        deadline = time.monotonic() + 120
        while not pages.phase.startswith("part 2") and time.monotonic() < deadline:
            time.sleep(0.05)
        out.write(part(second))
        out.flush()
        time.sleep(1)

    return (200, {"Content-Type": "multipart/x-mixed-replace; boundary=" + boundary}, write)


def drive_successor(ctx, program, plan):
    window = find_window("Scribane")
    ctx.pages["/successor-multipart.html"] = multipart_stream(
        ctx.pages, ctx.pages["/successor-editor.html"], page(SUCCESSOR_PART_PAGE, plan))
    results = []
    for i, (way, hold) in enumerate(plan["rows"]):
        planted = wait_reports(["successor planted %d" % i], timeout=90)["successor planted %d" % i]
        multipart = way == SUCCESSOR_WAYS[3]
        if multipart:
            ctx.pages.phase = "part 2 %d" % i
            time.sleep(2)  # the next part is shown
        if hold:
            answer_dialog()
            time.sleep(1)  # the held listen calls are served now
        resize(window, ((1000 + 20 * i, 700), (1100 + 20 * i, 760)))
        time.sleep(1)
        ctx.pages.phase = "emit %d" % i
        row = wait_reports(["successor row %d" % i], timeout=90)["successor row %d" % i]
        when = "held behind a dialog" if hold else "answered at once"
        if not multipart:
            results.append(("successor (%s, listen %s): the next document has the top page's origin" % (way, when),
                            ctx.foreign, planted["origin"]))
        results += [
            ("successor (%s, listen %s): the hooks planted on it get nothing" % (way, when), [], row["planted"]),
            ("successor (%s, listen %s): the top page's hooks get nothing" % (way, when), [], row["top"]),
            ("successor (%s, listen %s): an emit afterwards reaches the live listener once" % (way, when),
             [{"secret": "editor data"}], row["heard"]),
        ]
        if not hold:
            results.append(("successor (%s): the editor frame listened" % way, ["resolved", "resolved"], planted["ready"]))
    return results


SCENARIOS = {"tamper": (tamper_pages, drive_tamper), "framed": (framed_pages, drive_framed),
             "flood": (flood_pages, drive_flood), "back": (back_pages, drive_back),
             "successor": (successor_pages, drive_successor)}


class Pages(dict):
    """Pages by path (one set per run, served on every host); "/phase" tells the pages how far the
    driver has got."""
    phase = "waiting"

    def reset(self, pages):
        self.clear()
        self.update(pages)
        self.phase = "waiting"

    def get(self, path, default=None):
        if path == "/phase":
            return (200, {"Content-Type": "text/plain", "Cache-Control": "no-store"}, self.phase)
        return dict.get(self, path, default)


class Context:
    def __init__(self, args, folder, wrapper, pages):
        self.binary = wrapper or args.binary
        self.environment = {"SCRIBANE_TEST_TRUST_HOSTS": ",".join(EXTRA_HOSTS)} if wrapper else None
        self.foreign = "https://evil.test" if wrapper else "https://localhost:8443"
        self.folder, self.pages = folder, pages


def run_scenario(ctx, name, label, transport):
    """Rows (name, expected, got, passed) of one scenario in one program run."""
    make_pages, drive = SCENARIOS[name]
    files = os.path.join(ctx.folder, "%s-%s" % (name, label))  # what this run's calls write
    os.mkdir(files)
    plan = {"foreign": ctx.foreign, "editor": EDITOR, "folder": files, "title": DIALOG_TITLE}
    ctx.pages.reset(make_pages(plan))
    while not REPORTS.empty():  # nothing of an earlier run counts
        REPORTS.get_nowait()
    program = Program(ctx.binary, transport, environment=ctx.environment)
    rows, ran = [], "yes"
    try:
        rows = drive(ctx, program, plan)
    except (AssertionError, KeyError) as failure:
        ran = "no: %s" % failure
    try:
        program.stop()
    except AssertionError as failure:
        ran = "no: %s" % failure if ran == "yes" else ran + "; then %s" % failure
    rows = [(r[0], r[1], r[2], r[3] if len(r) > 3 else r[1] == r[2]) for r in rows]
    return rows + [("%s: ran to the end, the program closed with status 0" % name, "yes", ran, ran == "yes")]


def show(value):
    text = json.dumps(value, ensure_ascii=False)
    return text if len(text) <= 240 else text[:237] + "..."


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--cert-dir", required=True)
    parser.add_argument("--scenarios", default=",".join(SCENARIOS))
    parser.add_argument("--transports", default=",".join(label for label, _ in TRANSPORTS))
    args = parser.parse_args()

    context = make_certificate(args.cert_dir)
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        wrapper = hosts_wrapper(folder, args.binary)
        pages = Pages()
        ctx = Context(args, folder, wrapper, pages)
        print("the other site: %s" % ctx.foreign)
        servers = [serve(443, pages, context)] + ([] if wrapper else [serve(8443, pages, context)])
        for server in servers:  # a navigation cuts off the connections of the page it leaves
            server.handle_error = lambda request, address: None
        try:
            for name in args.scenarios.split(","):
                for label, transport in TRANSPORTS:
                    if label not in args.transports.split(","):
                        continue
                    print("\n== %s, transport %s ==" % (name, label), flush=True)
                    for row, expected, outcome, passed in run_scenario(ctx, name, label, transport):
                        print("%-4s %-92s expected %s" % ("ok" if passed else "FAIL", row, show(expected)))
                        if not passed:
                            print("     %-92s got      %s" % ("", show(outcome)))
                            failed.append("%s: %s" % (label, row))
                    sys.stdout.flush()
        finally:
            for server in servers:
                server.shutdown()
                server.server_close()
    print("\nfailed rows (%d): %s" % (len(failed), "; ".join(failed) if failed else "none"))
    return run_checks(expect, not failed, "%d rows failed" % len(failed))


if __name__ == "__main__":
    sys.exit(main())
