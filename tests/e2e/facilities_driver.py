#!/usr/bin/env python3
"""Drives the end-to-end build through the core namespaces on the real engine: the page listens
to "uskel://resize", the window is resized from outside and the page must hear of it with the
window's real size; an image made from PNG bytes reports its size.
  facilities_driver.py --binary B --cert-dir D
"""
import argparse
import base64
import json
import sys
import time

from e2e_driver import SETTLE_JS, Program, expect, find_window, make_certificate, run_checks, serve, wait_reports, xdotool

# A 3x2 PNG.
PNG_3X2 = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAEUlEQVR4nGP4z8DwH4YZkDkAm34L9XKwuTwAAAAASUVORK5CYII=")

PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>facilities</title></head><body><script>
%(settle)s
(async function () {
  var I = window.__USKEL_INTERNALS__;
  var resizes = 0;
  var handler = I.transformCallback(function (event) {
    resizes += 1;
    I.invoke("plugin:window|inner_size", {label: "main"}).then(function (size) {
      report("resize " + resizes, {event: event.event, payload: event.payload, inner_size: size});
    });
  });
  await report("listen", await settle(I.invoke("plugin:event|listen",
      {event: "uskel://resize", target: {kind: "Any"}, handler: handler}), 10000));
  var image = await settle(I.invoke("plugin:image|from_bytes", {bytes: %(png)s}), 10000);
  await report("image", image);
  if (image.state === "resolved") {
    await report("image_size", await settle(I.invoke("plugin:image|size", {rid: image.value}), 10000));
  }
  await report("windows", await settle(I.invoke("plugin:window|get_all_windows"), 10000));
  await report("ready", true);
})();
</script></body></html>
"""


def run(args):
    context = make_certificate(args.cert_dir)
    page = PAGE % {"settle": SETTLE_JS, "png": json.dumps(list(PNG_3X2))}
    server = serve(443, {"/scribane.php": page}, context)
    program = Program(args.binary)
    try:
        window = find_window("Scribane")
        got = wait_reports(["listen", "image", "image_size", "windows", "ready"])
        resized = None
        # The window manager-less display applies the size at once; try a few sizes in case the
        # first one equals the current size.
        for width, height in ((1000, 700), (1100, 760)):
            xdotool("windowsize", window, str(width), str(height))
            time.sleep(0.5)
            geometry = xdotool("getwindowgeometry", window)
            if "Geometry: %dx%d" % (width, height) in geometry:
                resized = (width, height)
                break
        expect(resized is not None, "the window did not take the new size: %s" % geometry)
        events = wait_reports(["resize 1"])
        # Later reports carry the last size, which is what the window holds now.
        time.sleep(1)
        while True:
            try:
                extra = wait_reports(["resize %d" % (len(events) + 1)], timeout=0.5)
            except AssertionError:
                break
            events.update(extra)
    finally:
        stderr = program.stop()
        server.shutdown()
    print(json.dumps(got, indent=1))
    print(json.dumps(events, indent=1))
    print("program stderr:\n" + stderr)
    expect(got["listen"]["state"] == "resolved", "listen: %s" % got["listen"])
    expect(got["image"]["state"] == "resolved", "image: %s" % got["image"])
    expect(got["image_size"] == {"state": "resolved", "value": {"width": 3, "height": 2}}, "size: %s" % got["image_size"])
    expect(got["windows"] == {"state": "resolved", "value": ["main"]}, "windows: %s" % got["windows"])
    last = events["resize %d" % len(events)]
    expect(last["event"] == "uskel://resize", "event: %s" % last)
    expect(last["payload"] == {"width": resized[0], "height": resized[1]}, "resize payload: %s" % last)
    expect(last["inner_size"] == last["payload"], "inner_size %s disagrees with the event" % last)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--cert-dir", required=True)
    args = parser.parse_args()
    return run_checks(run, args)


if __name__ == "__main__":
    sys.exit(main())
