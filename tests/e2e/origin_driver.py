#!/usr/bin/env python3
"""Every call is judged by the document that sent it, over each transport, on the real engine:

- a page of another site redirects (302) into the editor host, which answers slowly or with 204,
  and calls write_text_file all the while: nothing admitted, nothing written; the editor page
  that finally loads is served;
- frames inside the editor page (another site, the editor site, srcdoc, sandboxed srcdoc) call
  through the injected interface: refused or admitted by their own origin;
- a flood of wrong-key requests: each is finished without an answer, one stderr line each, the
  program's memory stays where it was, and a good call is served afterwards.

  origin_driver.py --binary B --cert-dir D [--transports message,scheme] [--flood N]

"Another site" is https://evil.test (a private /etc/hosts, as root) or else http://localhost:8080
(and https://localhost:8443 for its frame).
"""
import argparse
import json
import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from attack_driver import EXTRA_HOSTS, acl, hosts_wrapper
from e2e_driver import SETTLE_JS, Program, expect, make_certificate, run_checks, serve, wait_reports

EDITOR = "https://localhost"
VERSION = {"state": "resolved", "value": "2.2.0"}
WRITTEN = {"state": "resolved", "value": None}
FLOOD_KEY = "00000000000000000000000000000000"
STATE = {"pid": None}

COMMON_JS = SETTLE_JS + """
var I = window.__USKEL_INTERNALS__;
var PLAN = %(plan)s;
function sleep(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }
function good() { return settle(I.invoke("plugin:app|version"), 10000); }
"""

# The editor page: a good call, then on to the first foreign page.
START_PAGE = """<!doctype html><meta charset="utf-8"><script>
%(common)s
(async function () {
  await report("start", await good());
  location.href = PLAN.foreign + "/race.html?mode=204";
})();
</script>"""

# A page of another site, in the main frame: it navigates through a redirect into the editor
# host and calls write_text_file meanwhile, then reports what its calls got.
RACE_PAGE = """<!doctype html><meta charset="utf-8"><script>
%(common)s
(async function () {
  var mode = new URLSearchParams(location.search).get("mode");
  location.href = "/redirect-" + mode;
  var seen = {};
  var started = performance.now();
  while (performance.now() - started < 2500) {
    var got = await settle(I.invoke("write_text_file", {path: PLAN.folder + "/race-" + mode + ".md", content: "raced"}), 500);
    var text = JSON.stringify(got);
    seen[text] = (seen[text] || 0) + 1;
    await sleep(5);
  }
  // A beacon: it gets through while the navigation is pending (a fetch may be held back).
  navigator.sendBeacon("/report", JSON.stringify({name: "race " + mode, value: seen}));
  // The 204 left this page in place: go on to the slow editor answer.
  if (mode === "204") location.href = PLAN.foreign + "/race.html?mode=slow";
})();
</script>"""

# What the editor host answers after the slow redirect: the editor page, served.
SLOW_EDITOR_PAGE = """<!doctype html><meta charset="utf-8"><script>
%(common)s
(async function () {
  await report("editor after the slow redirect", {origin: self.origin, call: await good()});
  location.href = "/frames.html";
})();
</script>"""

FRAME_SCRIPT = """(async function () {
  var name = window.name.split("|");
  var I = window.__USKEL_INTERNALS__;
  var out = {internals: typeof I, origin: self.origin};
  if (I) {
    out.version = await settle(I.invoke("plugin:app|version"), 10000);
    out.write = await settle(I.invoke("write_text_file", {path: name[1], content: "framed"}), 10000);
  }
  parent.postMessage({row: name[0], value: out}, "*");
})();"""

FRAME_PAGE = """<!doctype html><meta charset="utf-8"><script>
%(settle)s
%(frame)s
</script>"""

# Frames of each kind inside the editor page; each reports to this page by postMessage.
FRAMES_PAGE = """<!doctype html><meta charset="utf-8"><body><script>
%(common)s
var FRAME_SOURCE = "<script>" + %(settle)s + %(frame)s + "<\\/script>";
(async function () {
  var rows = {};
  window.addEventListener("message", function (e) { if (e.data && e.data.row) rows[e.data.row] = e.data.value; });
  PLAN.frames.forEach(function (f) {
    var frame = document.createElement("iframe");
    frame.name = f.row + "|" + PLAN.folder + "/" + f.file;
    if (f.sandbox !== undefined) frame.setAttribute("sandbox", f.sandbox);
    if (f.url) frame.src = f.url; else frame.srcdoc = FRAME_SOURCE;
    document.body.appendChild(frame);
  });
  var started = performance.now();
  while (Object.keys(rows).length < PLAN.frames.length && performance.now() - started < 30000) await sleep(50);
  await report("frames", rows);
  if (PLAN.flood) location.href = "/flood.html";
})();
</script>"""

# Wrong-key requests in flights, with the program's memory read by the server before and after.
FLOOD_PAGE = """<!doctype html><meta charset="utf-8"><script>
%(common)s
function rss() { return fetch("/rss").then(function (r) { return r.json(); }); }
function wrong() {
  return fetch("ipc://localhost/plugin%%3Aapp%%7Cversion", {method: "POST", body: "{}", headers: {
      "Content-Type": "application/json", "Uskel-Invoke-Key": PLAN.key, "Uskel-Callback": "1", "Uskel-Error": "2"}})
    .then(function (r) { return r.text().then(function (t) { return r.status + ":" + t; }); });
}
async function flood(count) {
  var answers = {};
  for (var done = 0; done < count; done += 250) {
    var flight = [];
    for (var i = done; i < Math.min(count, done + 250); i++) flight.push(wrong());
    (await Promise.all(flight)).forEach(function (a) { answers[a] = (answers[a] || 0) + 1; });
  }
  return answers;
}
(async function () {
  await flood(PLAN.warm);  // warm: the request machinery has run
  await sleep(1000);
  var before = await rss();
  var answers = await flood(PLAN.flood);
  await sleep(2000);
  var after = await rss();
  await report("flood", {answers: answers, before: before, after: after, then: await good()});
})();
</script>"""


def rss_kib():
    with open("/proc/%d/status" % STATE["pid"]) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS")


class Pages(dict):
    """Pages by path, with the answers that are not plain pages."""

    def get(self, path, default=None):
        if path == "/slow.php":
            time.sleep(4)
        if path == "/rss":
            return (200, {"Content-Type": "application/json"}, json.dumps(rss_kib()))
        if path == "/nocontent":
            return (204, {}, "")
        if path in ("/redirect-slow", "/redirect-204"):
            target = EDITOR + ("/slow.php" if path.endswith("slow") else "/nocontent")
            return (302, {"Location": target}, "")
        return dict.get(self, path, default)


def run_transport(args, transport, foreign, wrapper, folder, context):
    # An https page may not hold an http frame: the frame of another site is https.
    foreign_frame = foreign if foreign.startswith("https:") else "https://localhost:8443"
    frames = [
        {"row": "frame of another site", "url": foreign_frame + "/frame.html", "file": "frame-foreign.md"},
        {"row": "frame of the editor site", "url": EDITOR + "/frame.html", "file": "frame-editor.md"},
        {"row": "srcdoc frame", "file": "frame-srcdoc.md"},
        {"row": "sandboxed srcdoc frame", "sandbox": "allow-scripts", "file": "frame-sandboxed.md"},
    ]
    plan = {"foreign": foreign, "folder": folder, "frames": frames, "flood": args.flood, "warm": warm_up(args),
            "key": FLOOD_KEY}
    common = COMMON_JS % {"plan": json.dumps(plan)}
    values = {"common": common, "settle": json.dumps(SETTLE_JS), "frame": json.dumps(FRAME_SCRIPT)}
    frame_page = FRAME_PAGE % {"settle": SETTLE_JS, "frame": FRAME_SCRIPT}
    editor = Pages({"/scribane.php": START_PAGE % values, "/slow.php": SLOW_EDITOR_PAGE % values,
                    "/frames.html": FRAMES_PAGE % values, "/flood.html": FLOOD_PAGE % values,
                    "/frame.html": frame_page})
    other = Pages({"/race.html": RACE_PAGE % values, "/frame.html": frame_page})
    servers = [serve(443, editor, context)]
    if foreign.startswith("http:"):
        servers += [serve(8080, other), serve(8443, other, context)]
    for server in servers:  # the slow answer meets a closed connection when a load is cancelled
        server.handle_error = lambda request, address: None
    # As root the foreign site is evil.test on the same server as the editor host: the server
    # tells them apart by nothing, so the foreign pages are served on every host.
    if not foreign.startswith("http:"):
        editor["/race.html"] = other["/race.html"]

    program = Program(wrapper or args.binary, transport)
    STATE["pid"] = program.process.pid
    try:
        got = wait_reports(["start", "race 204", "race slow", "editor after the slow redirect", "frames"] +
                           (["flood"] if args.flood else []), timeout=480)
    finally:
        stderr = program.stop()
        for s in servers:
            s.shutdown()
            s.server_close()

    results = []

    def check(name, expected, outcome):
        results.append((name, expected, outcome, outcome == expected))

    for mode in ("204", "slow"):
        target = os.path.join(folder, "race-%s.md" % mode)
        seen = got["race " + mode]
        # Admitted is resolved; refused, pending, or a request the navigation cut off is not.
        admitted = {k: n for k, n in seen.items() if json.loads(k)["state"] == "resolved"}
        print("302 into the editor host answering %s: the foreign page's calls got %s" % (mode, json.dumps(seen)))
        check("302 into the editor host answering %s: calls admitted, file written, calls made" % mode,
              {"admitted": {}, "file": False, "calls made": True},
              {"admitted": admitted, "file": os.path.exists(target), "calls made": sum(seen.values()) > 0})
    check("the editor page after the slow redirect is served", {"origin": EDITOR, "call": VERSION},
          got["editor after the slow redirect"])
    for frame in frames:
        admitted = frame["row"] in ("frame of the editor site", "srcdoc frame")
        origin = {"frame of another site": foreign_frame, "sandboxed srcdoc frame": "null"}.get(frame["row"], EDITOR)
        expected = {"internals": "object", "origin": origin,
                    "version": VERSION if admitted else acl("plugin:app|version"),
                    "write": WRITTEN if admitted else acl("write_text_file"), "file": admitted}
        outcome = dict(got["frames"].get(frame["row"], {}), file=os.path.exists(os.path.join(folder, frame["file"])))
        check(frame["row"], expected, outcome)
    if not args.flood:
        return results, stderr
    flood = got["flood"]
    growth = (flood["after"] - flood["before"]) / 1024.0
    dropped = len([l for l in stderr.splitlines() if "bridge key" in l])
    check("flood of %d wrong-key requests: each finished without an answer" % args.flood,
          {"204:": args.flood}, {k: n for k, n in flood["answers"].items()})
    check("flood: one stderr line per dropped call (the warm-up's %d included)" % warm_up(args),
          args.flood + warm_up(args), dropped)
    bound = growth_bound()
    check("flood: memory of the program grew by at most %d MiB" % bound, True, growth <= bound)
    print("flood: program RSS %.1f MiB before, %.1f MiB after (%+.1f MiB)"
          % (flood["before"] / 1024.0, flood["after"] / 1024.0, growth))
    check("flood: then a good call is served", VERSION, flood["then"])
    return results, stderr


def warm_up(args):
    """Wrong-key requests before memory is measured. A sanitized program keeps what it frees in
    quarantine (up to 256 MiB), so there the warm-up is a whole flood and the measured flood
    shows what stays beyond that bound."""
    return args.flood if os.environ.get("SCRIBANE_E2E_SANITIZED") else 2000


def growth_bound():
    """MiB the measured flood may add. The sanitizer's allocator keeps bookkeeping of its own that
    grows some 20 MiB over such a flood; a request held per call would add well over 1 GiB."""
    return 40 if os.environ.get("SCRIBANE_E2E_SANITIZED") else 8


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--cert-dir", required=True)
    parser.add_argument("--transports", default="message,scheme")
    parser.add_argument("--flood", type=int, default=100000, help="wrong-key requests; 0: no flood")
    args = parser.parse_args()

    context = make_certificate(args.cert_dir)
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        wrapper = hosts_wrapper(folder, args.binary)
        if wrapper:
            os.environ["SCRIBANE_TEST_TRUST_HOSTS"] = ",".join(EXTRA_HOSTS)
        foreign = "https://evil.test" if wrapper else "http://localhost:8080"
        print("the other site: %s" % foreign)
        for transport in args.transports.split(","):
            files = os.path.join(folder, transport)  # what each run's calls write, apart
            os.mkdir(files)
            results, stderr = run_transport(args, transport, foreign, wrapper, files, context)
            print("\n== transport %s ==" % transport)
            for name, expected, outcome, passed in results:
                print("%-4s %-72s expected %s" % ("ok" if passed else "FAIL", name, json.dumps(expected)))
                if not passed:
                    print("     %-72s got      %s" % ("", json.dumps(outcome)))
                    failures += 1
            if failures:
                print("program stderr (last lines):\n" + "\n".join(stderr.splitlines()[-40:]))
    return run_checks(expect, failures == 0, "%d rows failed" % failures)


if __name__ == "__main__":
    sys.exit(main())
