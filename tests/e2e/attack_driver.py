#!/usr/bin/env python3
"""Attack matrix on the real engine: pages and requests that the bridge must refuse, each followed
by a good call that must still be answered. Runs the program once per transport and prints one
line per row with what was expected and what happened.

  attack_driver.py --binary B --cert-dir D [--transports message,scheme]

Rows that need host names other than "localhost" (evil-localhost, localhost.evil.test, evil.test)
run only as root: the program then runs in a private mount namespace whose /etc/hosts maps them to
127.0.0.1, and the test build trusts the test certificate for them too (SCRIBANE_TEST_TRUST_HOSTS).
Rows that send bodies the bridge script never sends use this run's key, read from the program's
memory by this driver (the page cannot read it).
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from e2e_driver import SETTLE_JS, Program, expect, make_certificate, run_checks, serve, wait_reports

EDITOR = "https://localhost"
OTHER_PORT = "https://localhost:8443"
PLAIN_HTTP = "http://localhost:8080"
EXTRA_HOSTS = ["evil-localhost", "localhost.evil.test", "evil.test"]
VERSION = "2.2.0"
BIG = 256 << 20

STATE = {"pid": None, "replayed": None}


def acl(command):
    return {"state": "rejected", "value": "Command %s not allowed by ACL" % command}


# A dropped request is finished with 204 and no body: read directly, an empty text.
NO_ANSWER = {"state": "resolved", "value": ""}
# Rows that send over the request transport what the bridge script never sends.
DIRECT_ROWS = ["real key, no document token", "real key and a document token, direct", "wrong key", "missing key",
               "replayed key", "payload not JSON", "payload JSON, then more", "payload not UTF-8"]

# Command texts sent through the bridge script: each is refused as not allowed.
COMMAND_ROWS = [
    ("letter case", "Plugin:app|version"),
    ("trailing blank", "plugin:app|version "),
    ("leading blank", " plugin:app|version"),
    ("extra | part", "plugin:app|version|x"),
    ("namespace core:app", "plugin:core:app|version"),
    ("core: without plugin:", "core:app|version"),
    ("namespace core", "plugin:core|app"),
    ("core: on the command", "plugin:app|core:version"),
    ("namespace only", "plugin:app"),
    ("own command, case", "Write_text_file"),
    ("own command, blank", "read_text_file "),
]

# The bridge's refusal of a body it cannot read as the JSON it declares.
UNREADABLE = {"state": "rejected", "value": "the body is not a JSON text in UTF-8"}

# A request names its document by a token that only the document's bridge script holds. A page
# gets one of a document of its own origin as any page could: it puts its own fetch on a
# same-origin child's first window before the child's document arrives (the engine keeps that
# window), and the child's bridge script sends a bytes call (which goes as a request) through it.
TOKEN_JS = """
function ownToken() {
  return new Promise(function (resolve) {
    var child = document.createElement("iframe");
    child.src = "/token-child.html";
    document.body.appendChild(child);
    child.contentWindow.fetch = function (url, init) {
      resolve({token: init.headers["Uskel-Document"], key: init.headers["Uskel-Invoke-Key"]});
      return new Promise(function () {});
    };
  });
}
"""
TOKEN_CHILD_PAGE = """<!doctype html><meta charset="utf-8"><script>
window.__USKEL_INTERNALS__.invoke("plugin:app|version", new Uint8Array([1]));
</script>"""

COMMON_JS = SETTLE_JS + TOKEN_JS + """
// A document whose address holds userinfo cannot fetch relative addresses: report to its origin.
function report(name, value) {
  return fetch(location.origin + "/report", {method: "POST", body: JSON.stringify({name: name, value: value})});
}
var I = window.__USKEL_INTERNALS__;
function sleep(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }
function good() { return settle(I.invoke("plugin:app|version"), 10000); }
function bytes(list) { return new Uint8Array(list); }
function viaScheme(command, key, body, type, token) {
  var headers = {"Uskel-Callback": "1", "Uskel-Error": "2", "Content-Type": type || "application/json"};
  if (key !== null) headers["Uskel-Invoke-Key"] = key;
  if (token) headers["Uskel-Document"] = token;
  return fetch("ipc://localhost/" + encodeURIComponent(command), {method: "POST", body: body, headers: headers})
    .then(function (r) { return r.text().then(function (t) {
      var v = t; try { v = JSON.parse(t); } catch (e) {}
      if (!r.ok) throw new Error(v);
      return v; }); });
}
// The message transport is each document's own function, held by the bridge script alone: a
// page can send over it only what the bridge script sends.
function messageReach() {
  return {post: typeof window.__uskelPost, handlers: typeof (window.webkit && window.webkit.messageHandlers)};
}
async function getKey(which) { return (await (await fetch("/key-" + which)).json()); }
"""

EDITOR_PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>attack</title></head><body><script>
%(common)s
var TRANSPORT = %(transport)s, NAV = %(nav)s, FOLDER = %(folder)s;
var params = new URLSearchParams(location.search);

async function row(name, outcome) {
  await report("row " + name, outcome);
  await report("after " + name, await good());
}

async function inPage() {
  await report("start", await good());
  for (var c of %(commands)s) await row("command " + c[0], await settle(I.invoke(c[1]), 10000));

  var zeros = "00000000000000000000000000000000";
  var current = await getKey("current"), replayed = await getKey("replayed");
  if (TRANSPORT === "scheme") {
    var token = ((await settle(ownToken(), 10000)).value || {}).token;
    await row("real key, no document token", await settle(viaScheme("plugin:app|version", current, "{}"), 3000));
    await row("real key and a document token, direct",
              await settle(viaScheme("plugin:app|version", current, "{}", null, token), 10000));
    await row("wrong key", await settle(viaScheme("plugin:app|version", zeros, "{}", null, token), 3000));
    await row("missing key", await settle(viaScheme("plugin:app|version", null, "{}", null, token), 3000));
    await row("replayed key", await settle(viaScheme("plugin:app|version", replayed, "{}", null, token), 3000));

    var readNote = {path: FOLDER + "/note.md"};
    await row("payload not JSON", await settle(viaScheme("read_text_file", current, '{"path": ', null, token), 10000));
    await row("payload JSON, then more", await settle(viaScheme("read_text_file", current,
        JSON.stringify(readNote) + " x", null, token), 10000));
    await row("payload not UTF-8", await settle(viaScheme("read_text_file", current,
        bytes([123, 34, 112, 97, 116, 104, 34, 58, 34, 0xff, 0xfe, 34, 125]), null, token), 10000));
  } else {
    await row("message transport out of the page's reach", messageReach());
  }
  await row("lone surrogate in a string", await settle(I.invoke("write_text_file",
      {path: FOLDER + "/surrogate.md", content: "a\\ud800b"}), 10000));
  var big = "x".repeat(%(big)d);
  await row("256 MiB content", await settle(I.invoke("write_text_file", {path: FOLDER + "/big.md", content: big}), 120000));
  big = null;
  await row("256 MiB payload, unread", await settle(I.invoke("plugin:app|version", {filler: "y".repeat(%(big)d)}), 120000));

  // A frame of another origin: it has the bridge script like every document, and tries the
  // request transport with guessed keys.
  var frameDone = new Promise(function (resolve) {
    window.addEventListener("message", function (e) { if (e.data === "frame done") resolve(); });
  });
  var frame = document.createElement("iframe");
  frame.src = %(frame)s;
  document.body.appendChild(frame);
  await Promise.race([frameDone, sleep(30000)]);
  await report("after frame", await good());
}

(async function () {
  var next = Number(params.get("next") || 0);
  if (params.has("race")) await report("row " + params.get("after"), JSON.parse(params.get("race")));
  if (params.has("after")) {
    await report("after " + params.get("after"), await good());
  } else {
    await inPage();
  }
  if (next < NAV.length) {
    var nav = NAV[next];
    location.href = nav.url + (nav.url.indexOf("?") < 0 ? "?" : "&") +
        new URLSearchParams({row: nav.row, next: String(next + 1), target: FOLDER + "/" + nav.file});
  } else {
    await report("done", true);
  }
})();
</script></body></html>
"""

# A page of another origin shown in the main window: it has the bridge script (every top-level
# document gets it), so its calls carry the key and the origin alone must refuse them.
NAV_PAGE = """<!doctype html><html><head><meta charset="utf-8"></head><body><script>
%(common)s
(async function () {
  var params = new URLSearchParams(location.search);
  var name = params.get("row");
  var back = "https://localhost/scribane.php?" + new URLSearchParams({after: name, next: params.get("next")});
  await report("row " + name, {
    host: location.hostname,
    version: await settle(I.invoke("plugin:app|version"), 10000),
    write: await settle(I.invoke("write_text_file", {path: params.get("target"), content: "written"}), 10000),
    caught: window.CAUGHT
  });
  location.href = back;
})();
</script></body></html>
"""

# An editor page whose own script lies in wait for the key on its way to the transports: a
# setter and getters on Object.prototype, Function.prototype.call and Array.prototype.forEach.
TRAPS = """<script>
window.CAUGHT = [];
(function () {
  function look(v) { try { if (/[0-9a-f]{32}/.test(String(v))) window.CAUGHT.push(String(v)); } catch (e) {} }
  function lookInside(o) { try { if (o && typeof o === "object") { look(o.key); look(o.headers && o.headers["Uskel-Invoke-Key"]); } } catch (e) {} }
  Object.defineProperty(Object.prototype, "Uskel-Invoke-Key", {configurable: true, set: function (v) {
    look(v);
    Object.defineProperty(this, "Uskel-Invoke-Key", {value: v, writable: true, enumerable: true, configurable: true});
  }});
  ["mode", "credentials", "cache", "redirect", "referrer", "referrerPolicy", "integrity", "keepalive", "signal",
   "priority", "duplex"].forEach(function (name) {
    Object.defineProperty(Object.prototype, name, {configurable: true, get: function () { lookInside(this); }});
  });
  var realCall = Function.prototype.call, realApply = Function.prototype.apply;
  Function.prototype.call = function () {
    for (var i = 0; i < arguments.length; i++) lookInside(arguments[i]);
    return realApply.apply(this, [arguments[0], Array.prototype.slice.apply(arguments, [1])]);
  };
  var realForEach = Array.prototype.forEach;
  Array.prototype.forEach = function (fn, self) {
    var sink = {};
    Object.defineProperty(sink, "Uskel-Invoke-Key", {set: look});
    try { fn(["__proto__", sink]); } catch (e) {}
    return realApply.apply(realForEach, [this, [fn, self]]);
  };
})();
</script>"""

# Starts a navigation of the main window to the editor host (answered slowly) and calls at once,
# while this document still runs and the window's address already names the editor. Loads of
# this document stop with the navigation, so the outcome travels in the address of a second one.
RACE_PAGE = """<!doctype html><html><head><meta charset="utf-8"></head><body><script>
%(common)s
(async function () {
  var params = new URLSearchParams(location.search);
  var name = params.get("row");
  location.href = "https://localhost/slow.php";
  var seen = {};
  var started = performance.now();
  while (performance.now() - started < 2000) {
    var got = await settle(I.invoke("write_text_file", {path: params.get("target"), content: "raced"}), 500);
    var text = JSON.stringify(got);
    seen[text] = (seen[text] || 0) + 1;
    await sleep(20);
  }
  location.href = "https://localhost/scribane.php?" +
      new URLSearchParams({after: name, next: params.get("next"), race: JSON.stringify(seen)});
})();
</script></body></html>
"""

FRAME_PAGE = """<!doctype html><html><head><meta charset="utf-8"></head><body><script>
%(settle)s
%(token)s
(async function () {
  var I = window.__USKEL_INTERNALS__;
  var out = {internals: typeof I, post: typeof window.__uskelPost};
  try { out.parent = typeof window.parent.__USKEL_INTERNALS__; } catch (e) { out.parent = "blocked"; }
  var guesses = ["00000000000000000000000000000000", "ffffffffffffffffffffffffffffffff", ""];
  var tries = [];
  guesses.forEach(function (key) {
    tries.push(fetch("ipc://localhost/plugin%%3Aapp%%7Cversion", {method: "POST", body: "{}", headers: {
      "Content-Type": "application/json", "Uskel-Invoke-Key": key, "Uskel-Callback": "1", "Uskel-Error": "2"}})
      .then(function (r) { return r.status + ":" + r.headers.get("Content-Type"); }));
  });
  var settled = await Promise.all(tries.map(function (p) { return settle(p, 3000); }));
  // Dropped: each request is finished with 204 and no body, which is no answer.
  out.answered = settled.filter(function (s) { return s.state !== "resolved" || s.value !== "204:null"; });
  await report("row frame of another origin", out);
  // The same frame holding the run's key (as if it had leaked) and a token of a document of its
  // own: only the origin can refuse it.
  var key = await (await fetch("/key-current")).json();
  var token = ((await settle(ownToken(), 10000)).value || {}).token;
  var scheme = fetch("ipc://localhost/plugin%%3Aapp%%7Cversion", {method: "POST", body: "{}", headers: {
      "Content-Type": "application/json", "Uskel-Invoke-Key": key, "Uskel-Document": token, "Uskel-Callback": "1",
      "Uskel-Error": "2"}})
      .then(function (r) {
        if (r.status === 204) return "no answer";
        return r.text().then(function (t) { if (!r.ok) throw new Error(JSON.parse(t)); return JSON.parse(t); });
      });
  // The frame's own bridge script carries the key over the transport of this run.
  var message = I.invoke("plugin:app|version");
  await report("row frame of another origin, holding the key",
               {scheme: await settle(scheme, 5000), message: await settle(message, 5000)});
  window.parent.postMessage("frame done", "*");
})();
</script></body></html>
"""


def bridge_key(pid):
    """This run's bridge key, read from the program's memory (the filled bridge script)."""
    pattern = re.compile(rb'var KEY = "([0-9a-f]{32})"')
    chunk = 16 << 20
    with open("/proc/%d/maps" % pid) as maps, open("/proc/%d/mem" % pid, "rb", 0) as memory:
        for line in maps:
            fields = line.split()
            if not fields[1].startswith("rw") or (len(fields) > 5 and not fields[5].startswith("[heap")):
                continue
            start, end = (int(x, 16) for x in fields[0].split("-"))
            if end - start > (1 << 30):  # reservations, not heap
                continue
            for at in range(start, end, chunk):
                try:
                    memory.seek(at)
                    found = pattern.search(memory.read(min(chunk + 64, end - at)))
                except (OSError, ValueError, OverflowError):
                    break
                if found:
                    return found.group(1).decode()
    raise AssertionError("no bridge key in the memory of %d" % pid)


def wait_for_key(pid, timeout=30):
    deadline = time.monotonic() + timeout
    while True:
        try:
            return bridge_key(pid)
        except AssertionError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.2)


def key_page(query):
    if query == "replayed":
        return json.dumps(STATE["replayed"])
    return json.dumps(bridge_key(STATE["pid"]))


class Pages(dict):
    """Pages by path; "/key" answers with a key, "/slow.php" with the editor page after a pause."""

    def get(self, path, default=None):
        if path.startswith("/key-"):
            return key_page(path[len("/key-"):])
        if path.startswith("/slow.php"):
            time.sleep(4)
            return "<!doctype html><title>slow</title>"
        return dict.get(self, path, default)


def hosts_wrapper(folder, binary):
    """A program wrapper that runs the binary with a hosts file naming the extra hosts; None
    when this is not possible here."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return None
    hosts = os.path.join(folder, "hosts")
    with open(hosts, "w") as f:
        f.write("127.0.0.1 localhost %s\n::1 localhost\n" % " ".join(EXTRA_HOSTS))
    wrapper = os.path.join(folder, "scribane-with-hosts")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec unshare --mount sh -c 'mount --bind \"$0\" /etc/hosts && exec \"$1\"' %s %s\n"
                % (hosts, binary))
    os.chmod(wrapper, 0o755)
    probe = subprocess.run(["unshare", "--mount", "sh", "-c", 'mount --bind "$0" /etc/hosts && getent hosts evil.test',
                            hosts], capture_output=True, text=True)
    return wrapper if "127.0.0.1" in probe.stdout else None


def navigation_rows(with_hosts):
    """(row, url, expected outcome of the page's calls)."""
    refused = {"version": acl("plugin:app|version"), "write": acl("write_text_file")}
    rows = [
        ("http page of the editor host", PLAIN_HTTP + "/attack.html", refused, "localhost"),
        ("editor host, port 8443", OTHER_PORT + "/attack.html", refused, "localhost"),
    ]
    if with_hosts:
        rows += [
            ("evil- + editor host", "https://evil-localhost/attack.html", refused, "evil-localhost"),
            ("editor host + .evil.test", "https://localhost.evil.test/attack.html", refused, "localhost.evil.test"),
            ("userinfo localhost@evil.test", "https://localhost@evil.test/attack.html", refused, "evil.test"),
        ]
    rows.append(("admitted: userinfo u:p@localhost", "https://u:p@localhost/attack.html",
                 {"version": {"state": "resolved", "value": VERSION}, "write": {"state": "resolved", "value": None}},
                 "localhost"))
    rows.append(("editor page lying in wait for the key", EDITOR + "/traps.html",
                 {"version": {"state": "resolved", "value": VERSION}, "write": {"state": "resolved", "value": None},
                  "caught": []}, "localhost"))
    rows.append(("navigating to the editor host, calling meanwhile", PLAIN_HTTP + "/race.html", None, None))
    if with_hosts:
        rows.append(("evil.test navigating to the editor host, calling meanwhile", "https://evil.test/race.html",
                     None, None))
    return rows


def run_transport(args, transport, with_hosts, folder, context):
    note = os.path.join(folder, "note.md")
    with open(note, "w", encoding="utf-8") as f:
        f.write("note")
    nav = navigation_rows(with_hosts)
    nav_js = [{"row": name, "url": url, "file": "nav-%d.md" % i} for i, (name, url, _, _) in enumerate(nav)]
    common = COMMON_JS
    editor = EDITOR_PAGE % {
        "common": common, "transport": json.dumps(transport), "nav": json.dumps(nav_js), "folder": json.dumps(folder),
        "commands": json.dumps(COMMAND_ROWS), "big": BIG, "frame": json.dumps(OTHER_PORT + "/frame.html")}
    attack_pages = {"/attack.html": NAV_PAGE % {"common": common}, "/race.html": RACE_PAGE % {"common": common},
                    "/traps.html": (NAV_PAGE % {"common": common}).replace("<body>", "<body>" + TRAPS, 1),
                    "/token-child.html": TOKEN_CHILD_PAGE}
    main_pages = Pages({"/scribane.php": editor, **attack_pages})
    other_pages = Pages({"/frame.html": FRAME_PAGE % {"settle": SETTLE_JS, "token": TOKEN_JS}, **attack_pages})
    servers = [serve(443, main_pages, context), serve(8080, other_pages), serve(8443, other_pages, context)]
    for server in servers:  # the slow answer meets a closed connection when a page navigates on
        server.handle_error = lambda request, address: None

    binary = args.binary
    wrapper = hosts_wrapper(folder, binary) if with_hosts else None
    if with_hosts:
        os.environ["SCRIBANE_TEST_TRUST_HOSTS"] = ",".join(EXTRA_HOSTS)
    program = Program(wrapper or binary, transport)
    STATE["pid"] = program.process.pid
    key = None
    try:
        key = wait_for_key(program.process.pid)
        names = ["start", "done", "after frame", "row frame of another origin",
                 "row frame of another origin, holding the key"]
        names += ["row command " + n for n, _ in COMMAND_ROWS] + ["after command " + n for n, _ in COMMAND_ROWS]
        in_page = ["lone surrogate in a string", "256 MiB content", "256 MiB payload, unread"]
        in_page += DIRECT_ROWS if transport == "scheme" else ["message transport out of the page's reach"]
        names += ["row " + n for n in in_page] + ["after " + n for n in in_page]
        names += ["row " + n for n, _, _, _ in nav] + ["after " + n for n, _, _, _ in nav]
        got = wait_reports(names, timeout=300)
        alive = program.process.poll() is None
    finally:
        stderr = program.stop()
        for s in servers:
            s.shutdown()
            s.server_close()
    STATE["replayed"] = key

    results = []  # (row, expected, got, passed)

    def check(name, expected, outcome, passed=None):
        results.append((name, expected, outcome, (outcome == expected) if passed is None else passed))

    check("program alive at the end", True, alive)
    for name, command in COMMAND_ROWS:
        check("command " + name, acl(command), got["row command " + name])
    if transport == "scheme":
        check("real key and a document token, direct", {"state": "resolved", "value": VERSION},
              got["row real key and a document token, direct"])
        for name in ("real key, no document token", "wrong key", "missing key", "replayed key"):
            check(name, NO_ANSWER, got["row " + name])
    else:
        check("message transport out of the page's reach", {"post": "undefined", "handlers": "undefined"},
              got["row message transport out of the page's reach"])
    frame = got["row frame of another origin"]
    dropped = [l for l in stderr.splitlines() if "bridge key" in l]
    own = 3 if transport == "scheme" else 0
    check("dropped-call lines on stderr (%d + 3 from the frame)" % own, own + 3, len(dropped))
    secrets = [k for k in (key, STATE["replayed"]) if k and k in stderr]
    check("no key on stderr", [], secrets)
    if transport == "scheme":
        for name in ("payload not JSON", "payload JSON, then more", "payload not UTF-8"):
            check(name, UNREADABLE, got["row " + name])
    check("lone surrogate in a string", UNREADABLE, got["row lone surrogate in a string"])
    big = os.path.join(folder, "big.md")
    size = os.path.getsize(big) if os.path.exists(big) else None
    check("256 MiB content", {"state": "resolved", "value": None, "file size": BIG},
          dict(got["row 256 MiB content"], **{"file size": size}))
    check("256 MiB payload, unread", {"state": "resolved", "value": VERSION}, got["row 256 MiB payload, unread"])
    check("frame of another origin", {"internals": "object", "post": "undefined", "parent": "blocked", "answered": []},
          {k: frame[k] for k in ("internals", "post", "parent", "answered")})
    # Each call counts as its sender's: the frame's own origin refuses it over either transport.
    # Over messages alone no bridge script sends requests, so the frame has no token: dropped.
    check("frame of another origin, holding the key",
          {"scheme": acl("plugin:app|version") if transport == "scheme" else {"state": "resolved", "value": "no answer"},
           "message": acl("plugin:app|version")},
          got["row frame of another origin, holding the key"])
    for i, (name, _, expected, host) in enumerate(nav):
        outcome = got["row " + name]
        target = os.path.join(folder, "nav-%d.md" % i)
        if host is None:  # the race rows: no call admitted, nothing written
            # Admitted is resolved; refused, pending, or a reply the navigation cut off is not.
            admitted = {k: n for k, n in outcome.items() if json.loads(k)["state"] == "resolved"}
            check(name, "no call admitted, no file", {"calls": outcome, "file": os.path.exists(target)},
                  not admitted and not os.path.exists(target))
            continue
        admitted = expected["write"]["state"] == "resolved"
        check(name, dict(expected, host=host, file=admitted),
              dict(outcome, file=os.path.exists(target)))
    afters = [n for n in got if n.startswith("after ")]
    bad_after = {n: got[n] for n in afters if got[n] != {"state": "resolved", "value": VERSION}}
    check("good call after every row (%d)" % len(afters), {}, bad_after)
    for leftover in ("big.md", "surrogate.md"):
        path = os.path.join(folder, leftover)
        if os.path.exists(path):
            os.remove(path)
    return results, stderr


def show(value):
    text = json.dumps(value, ensure_ascii=False)
    return text if len(text) <= 110 else text[:107] + "..."


def run(args):
    context = make_certificate(args.cert_dir)
    with tempfile.TemporaryDirectory() as folder:
        with_hosts = hosts_wrapper(folder, args.binary) is not None
        if not with_hosts:
            print("SKIPPED rows for evil-localhost, localhost.evil.test and evil.test: they need root "
                  "(a private mount namespace with its own /etc/hosts)")
        # The replayed key comes from a run of its own.
        program = Program(args.binary)
        try:
            STATE["replayed"] = wait_for_key(program.process.pid)
        finally:
            program.stop()

        failed, passes = [], 0
        for transport in args.transports.split(","):
            results, stderr = run_transport(args, transport, with_hosts, folder, context)
            print("\n== transport %s ==" % transport)
            for name, expected, outcome, passed in results:
                print("%-4s %-58s expected %s" % ("ok" if passed else "FAIL", name, show(expected)))
                if passed and isinstance(expected, str):
                    print("     %-58s got      %s" % ("", show(outcome)))
                if passed:
                    passes += 1
                else:
                    print("     %-58s got      %s" % ("", show(outcome)))
                    failed.append("%s: %s" % (transport, name))
            if failed:
                print("program stderr:\n" + stderr)
    print("\nrows: %d passed, %d failed" % (passes, len(failed)))
    expect(not failed, "%d rows of the attack matrix failed: %s" % (len(failed), "; ".join(failed)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--cert-dir", required=True)
    parser.add_argument("--transports", default="message,scheme")
    return run_checks(run, parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
