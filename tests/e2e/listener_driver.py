#!/usr/bin/env python3
"""Scripts the shell sends outside of a reply (event deliveries, channel messages) reach only the
document that registered for them, on the real engine:

- a frame of the editor site listens to an event that its top page emits: the frame hears it,
  the top page's callbacks are not run for it;
- the editor page's listen call is held behind a message dialog while the page navigates to a
  page of another site, which replaces the page hooks to record whatever reaches them; the
  dialog is answered (the held call is served after the navigation) and the window is resized:
  nothing reaches the foreign page; an editor page loaded next still hears the resize.

  listener_driver.py --binary B --cert-dir D

"Another site" is https://evil.test (a private /etc/hosts, as root) or else http://localhost:8080.
"""
import json
import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from attack_driver import EXTRA_HOSTS, hosts_wrapper
from e2e_driver import SETTLE_JS, Program, expect, find_window, make_certificate, run_driver, serve, wait_reports, xdotool

EDITOR = "https://localhost"
DIALOG_TITLE = "Held call"

COMMON_JS = SETTLE_JS + """
var PLAN = %(plan)s;
function sleep(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }
// Listens to `event`: tell("listen", outcome) once listening, tell("heard", payloads) on each event.
async function listenAndTell(event, tell) {
  var I = window.__USKEL_INTERNALS__;
  var heard = [];
  var handler = I.transformCallback(function (e) { heard.push(e.payload); tell("heard", heard); });
  tell("listen", await settle(I.invoke("plugin:event|listen", {event: event, target: {kind: "Any"}, handler: handler}), 10000));
}
"""

# The editor page: a frame of its own site listens to "ping", the page emits it; then the race.
START_PAGE = """<!doctype html><meta charset="utf-8"><body><script>
%(common)s
(async function () {
  var I = window.__USKEL_INTERNALS__;
  var topGot = [];
  // Records every callback the shell runs in this document, then runs it as usual.
  window.__USKEL_INTERNALS__ = Object.assign({}, I, {runCallback: function (id, value) {
    topGot.push(value);
    return I.runCallback(id, value);
  }});
  var frameRows = {};
  window.addEventListener("message", function (e) { if (e.data && e.data.row) frameRows[e.data.row] = e.data.value; });
  var frame = document.createElement("iframe");
  frame.src = "/frame.html";
  document.body.appendChild(frame);
  var started = performance.now();
  while (!frameRows.listen && performance.now() - started < 20000) await sleep(50);
  var emitted = await settle(I.invoke("plugin:event|emit", {event: "ping", payload: {n: 1}}), 10000);
  started = performance.now();
  while (!frameRows.heard && performance.now() - started < 5000) await sleep(50);
  await sleep(500);  // anything late still counts
  await report("frame", {listen: frameRows.listen, emit: emitted, frame: frameRows.heard || null, top: topGot});

  // Held behind the dialog's own main loop, the listen call is served after the page has gone.
  I.invoke("plugin:dialog|message", {message: "hold", title: PLAN.title});
  I.invoke("plugin:event|listen", {event: "uskel://resize", target: {kind: "Any"}, handler: I.transformCallback(function () {})});
  location.href = PLAN.foreign + "/foreign.html";
})();
</script>"""

FRAME_PAGE = """<!doctype html><meta charset="utf-8"><script>
%(common)s
listenAndTell("ping", function (row, value) { parent.postMessage({row: row, value: value}, "*"); });
</script>"""

# The page of another site: whatever the shell runs through the hooks is recorded.
FOREIGN_PAGE = """<!doctype html><meta charset="utf-8"><script>
%(common)s
var got = [];
window.__USKEL_INTERNALS__ = {runCallback: function (id, value) { got.push({runCallback: value}); }};
window.__USKEL_EVENT_PLUGIN_INTERNALS__ = {registerListener: function (event, id, handler) {
  got.push({registerListener: event});
}};
(async function () {
  await report("foreign ready", self.origin);
  while (!(await fetch("/phase").then(function (r) { return r.text(); })).startsWith("done")) await sleep(100);
  navigator.sendBeacon("/report", JSON.stringify({name: "foreign got", value: got}));
  location.href = PLAN.editor + "/control.html";
})();
</script>"""

# The editor again: its own listener hears the next resize.
CONTROL_PAGE = """<!doctype html><meta charset="utf-8"><script>
%(common)s
listenAndTell("uskel://resize", function (row, value) { report("control " + row, value); });
</script>"""


class Pages(dict):
    """Pages by path; "/phase" tells the foreign page when the test is done resizing."""

    def __init__(self, pages, phase):
        super().__init__(pages)
        self.phase = phase

    def get(self, path, default=None):
        if path == "/phase":
            return (200, {"Content-Type": "text/plain"}, self.phase[0])
        return dict.get(self, path, default)


def resize(window, sizes):
    for width, height in sizes:
        xdotool("windowsize", window, str(width), str(height))
        time.sleep(0.5)
        if "Geometry: %dx%d" % (width, height) in xdotool("getwindowgeometry", window):
            return
    raise AssertionError("the window did not take any of the sizes %s" % (sizes,))


def answer_dialog(timeout=30):
    window = find_window("^%s$" % DIALOG_TITLE, timeout)
    xdotool("windowfocus", "--sync", window)
    time.sleep(0.3)
    xdotool("key", "--clearmodifiers", "Escape")


def run(args):
    context = make_certificate(args.cert_dir)
    with tempfile.TemporaryDirectory() as folder:
        wrapper = hosts_wrapper(folder, args.binary)
        environment = {"SCRIBANE_TEST_TRUST_HOSTS": ",".join(EXTRA_HOSTS)} if wrapper else None
        foreign = "https://evil.test" if wrapper else "http://localhost:8080"
        print("the other site: %s" % foreign)
        plan = {"foreign": foreign, "editor": EDITOR, "title": DIALOG_TITLE}
        values = {"common": COMMON_JS % {"plan": json.dumps(plan)}}
        phase = ["waiting"]
        editor = Pages({"/scribane.php": START_PAGE % values, "/frame.html": FRAME_PAGE % values,
                        "/control.html": CONTROL_PAGE % values}, phase)
        other = Pages({"/foreign.html": FOREIGN_PAGE % values}, phase)
        servers = [serve(443, editor, context)]
        if wrapper:
            editor["/foreign.html"] = other["/foreign.html"]  # evil.test is served by the same server
        else:
            servers.append(serve(8080, other))
        program = Program(wrapper or args.binary, environment=environment)
        try:
            window = find_window("Scribane")
            got = wait_reports(["frame", "foreign ready"])
            answer_dialog()
            time.sleep(1)  # the held listen call is served now
            resize(window, ((1000, 700), (1100, 760)))
            time.sleep(1.5)
            phase[0] = "done"
            got.update(wait_reports(["foreign got", "control listen"]))
            resize(window, ((900, 650), (950, 680)))
            got.update(wait_reports(["control heard"]))
        finally:
            stderr = program.stop()
            for server in servers:
                server.shutdown()
                server.server_close()
    print(json.dumps(got, indent=1))
    frame = got["frame"]
    expect(frame["listen"]["state"] == "resolved" and frame["emit"]["state"] == "resolved", "frame calls: %s" % frame)
    expect(frame["frame"] == [{"n": 1}], "the frame's listener did not hear its event: %s" % frame)
    expect(frame["top"] == [], "the top page got the frame's event: %s" % frame)
    expect(got["foreign ready"] == foreign, "foreign page: %s" % got["foreign ready"])
    expect(got["foreign got"] == [], "the foreign page got the editor page's scripts: %s\nprogram stderr:\n%s"
           % (got["foreign got"], stderr))
    expect(got["control listen"]["state"] == "resolved", "control: %s" % got["control listen"])
    expect("width" in got["control heard"][0], "control: %s" % got["control heard"])


if __name__ == "__main__":
    sys.exit(run_driver(run))
