#!/usr/bin/env python3
"""Drops a file on the end-to-end build's window with a real drag from another program: the page
listens to the drag events; a drag that enters and goes back out tells enter, over and leave; a
drag released over the window tells enter, over and drop with the file's path, and the page stays
where it is (the engine does not see the drag). A drag of a web address is the engine's: it
tells nothing, and the document gets the engine's drop.
  drop_driver.py --binary B --cert-dir D --gi-python P
"""
import argparse
import json
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

from e2e_driver import (REPORTS, SETTLE_JS, Program, expect, find_window, make_certificate, run_checks, serve,
                        wait_reports, xdotool)

PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>drop</title></head><body><script>
%(settle)s
(async function () {
  var I = window.__USKEL_INTERNALS__;
  var count = 0;
  var names = ["uskel://drag-enter", "uskel://drag-over", "uskel://drag-drop", "uskel://drag-leave"];
  for (var i = 0; i < names.length; i++) {
    var handler = I.transformCallback(function (event) {
      count += 1;
      report("event " + count, {event: event.event, payload: event.payload});
      if (event.event === "uskel://drag-drop") {
        setTimeout(function () { report("after drop", {href: location.href, count: count}); }, 1000);
      }
    });
    await report("listen " + names[i], await settle(I.invoke("plugin:event|listen",
        {event: names[i], target: {kind: "Any"}, handler: handler}), 10000));
  }
  var entered = false;
  document.addEventListener("dragenter", function () {
    if (!entered) report("dom dragenter", true);
    entered = true;
  });
  document.addEventListener("dragover", function (e) { e.preventDefault(); });
  document.addEventListener("drop", function (e) {
    e.preventDefault();
    report("dom drop", e.dataTransfer.getData("text/uri-list"));
  });
  await report("ready", location.href);
})();
</script></body></html>
"""

SOURCE_X, SOURCE_Y = 1460, 40  # right of the centred 1280-wide window on a 1600-wide screen
LINK_SOURCE_Y = 300


def geometry(window):
    text = xdotool("getwindowgeometry", window)
    x, y = re.search(r"Position: (-?\d+),(-?\d+)", text).groups()
    w, h = re.search(r"Geometry: (\d+)x(\d+)", text).groups()
    return int(x), int(y), int(w), int(h)


def glide(start, end, steps=12):
    """Moves the pointer in small steps, as a hand does, so that every window sees the motion."""
    for i in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * i // steps
        y = start[1] + (end[1] - start[1]) * i // steps
        xdotool("mousemove", str(x), str(y))
        time.sleep(0.04)


def drag(source, path_points, release=True):
    xdotool("mousemove", str(source[0]), str(source[1]))
    time.sleep(0.3)
    xdotool("mousedown", "1")
    time.sleep(0.2)
    here = source
    for point in path_points:
        glide(here, point)
        here = point
        time.sleep(0.4)
    xdotool("mouseup", "1")
    time.sleep(0.5)


class Reports:
    """Every report the page sent so far, by name: reports can come while another is awaited."""

    def __init__(self):
        self.got = {}

    def wait(self, name, timeout):
        deadline = time.monotonic() + timeout
        while name not in self.got:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                key, value = REPORTS.get(timeout=left)
            except queue.Empty:
                return None
            self.got[key] = value
        return self.got[name]

    def events_until(self, kind, seen, timeout=20):
        """The events after the first `seen` up to and including the first `kind`, and any that
        come in a quiet second after it."""
        events = []
        deadline = time.monotonic() + timeout
        while not any(e["event"] == kind for e in events):
            event = self.wait("event %d" % (seen + len(events) + 1), deadline - time.monotonic())
            expect(event is not None, "no %s; got %s" % (kind, events))
            events.append(event)
        time.sleep(1)
        while True:
            event = self.wait("event %d" % (seen + len(events) + 1), 0.5)
            if event is None:
                return events
            events.append(event)


def run(args):
    folder = tempfile.mkdtemp()
    dropped = os.path.join(folder, "notes ü 100% #1.md")
    with open(dropped, "w", encoding="utf-8") as f:
        f.write("# dropped\n")
    uri = "file://" + urllib.parse.quote(dropped)
    context = make_certificate(args.cert_dir)
    server = serve(443, {"/scribane.php": PAGE % {"settle": SETTLE_JS}},
                   context)
    program = Program(args.binary)
    reports = Reports()
    sources = [subprocess.Popen([args.gi_python, os.path.join(os.path.dirname(__file__), "drag_source.py"),
                                 "--uri", offered, "--title", title, "--x", str(SOURCE_X), "--y", str(y)],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
               for offered, title, y in ((uri, "file source", SOURCE_Y),
                                         ("https://localhost/elsewhere.html", "link source", LINK_SOURCE_Y))]
    try:
        window = find_window("Scribane")
        file_source = find_window("file source")
        link_source = find_window("link source")
        got = wait_reports(["listen uskel://drag-enter", "listen uskel://drag-over", "listen uskel://drag-drop",
                            "listen uskel://drag-leave", "ready"])
        for name in ("enter", "over", "drop", "leave"):
            expect(got["listen uskel://drag-" + name]["state"] == "resolved", "listen: %s" % got)
        wx, wy, ww, wh = geometry(window)
        sx, sy, sw, sh = geometry(file_source)
        grip = (sx + sw // 2, sy + sh // 2)
        lx, ly, lw, lh = geometry(link_source)
        link_grip = (lx + lw // 2, ly + lh // 2)
        inside = (wx + ww // 2, wy + wh // 2)
        further = (inside[0] - 200, inside[1] + 100)

        # 1. In, about, and back out to the source, released there.
        drag(grip, [inside, further, grip])
        left = reports.events_until("uskel://drag-leave", 0)
        time.sleep(1)  # the source's failed-drag animation
        # 2. In, about, and released over the window.
        drag(grip, [inside, further])
        dropped_events = reports.events_until("uskel://drag-drop", len(left))
        after = reports.wait("after drop", 10)
        file_drags_in_dom = reports.wait("dom dragenter", 0.1)
        # 3. A web address, released over the window.
        drag(link_grip, [inside, further])
        dom_drop = reports.wait("dom drop", 20)
    finally:
        stderr = program.stop()
        source_output = ""
        for source in sources:
            source.kill()
            source_output += source.communicate()[0]
        server.shutdown()
        shutil.rmtree(folder, ignore_errors=True)
        for name, value in reports.got.items():
            print(name, json.dumps(value, ensure_ascii=False))
        print("drag source output:\n" + source_output)
        print("program stderr:\n" + stderr)

    def check_sequence(events, last):
        kinds = [e["event"] for e in events]
        expect(kinds[0] == "uskel://drag-enter", "first event: %s" % kinds)
        expect(kinds[-1] == last, "last event: %s" % kinds)
        expect(all(k == "uskel://drag-over" for k in kinds[1:-1]), "between: %s" % kinds)
        expect(len(kinds) >= 3, "no drag-over: %s" % kinds)
        expect(events[0]["payload"]["paths"] == [dropped], "enter paths: %s" % events[0])
        positions = [e["payload"]["position"] for e in events[1:-1]]
        expect(all(a != b for a, b in zip(positions, positions[1:])), "an over without a move: %s" % positions)
        for e in events[:-1] if last == "uskel://drag-leave" else events:
            p = e["payload"]["position"]
            expect(0 <= p["x"] < ww and 0 <= p["y"] < wh, "position outside the view: %s" % e)

    check_sequence(left, "uskel://drag-leave")
    expect(left[-1]["payload"] is None, "leave payload: %s" % left[-1])
    check_sequence(dropped_events, "uskel://drag-drop")
    drop = dropped_events[-1]["payload"]
    expect(drop["paths"] == [dropped], "drop paths: %s" % drop)
    expect(drop["position"] == {"x": further[0] - wx, "y": further[1] - wy}, "drop position: %s" % drop)
    expect(after is not None, "no report after the drop: the page went away")
    expect(after["href"] == "https://localhost/scribane.php", "the page moved: %s" % after)
    expect(file_drags_in_dom is None, "the engine saw a file drag: %s" % file_drags_in_dom)
    expect(after["count"] == len(left) + len(dropped_events), "events after the drop: %s" % after)
    expect((dom_drop or "").strip() == "https://localhost/elsewhere.html", "the engine did not take the address drag: %s" % dom_drop)
    told = len(left) + len(dropped_events)
    expect("event %d" % (told + 1) not in reports.got, "the address drag was told to the page: %s" % reports.got)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--cert-dir", required=True)
    parser.add_argument("--gi-python", required=True, help="a Python with PyGObject for the drag source")
    args = parser.parse_args()
    return run_checks(run, args)


if __name__ == "__main__":
    sys.exit(main())
