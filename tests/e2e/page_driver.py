#!/usr/bin/env python3
"""End-to-end checks of pages that use the injected script interface and the native save dialog.

  page_driver.py page_api --binary B --cert-dir D
      serves pages/page_api.html as the editor page and checks the result it reports.
  page_driver.py save_dialog --binary B --cert-dir D
      serves pages/save_dialog.html; answers the GTK save dialog with xdotool three times
      (a full path, a name without extension, Escape) and checks the files and read-backs.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from e2e_driver import Program, expect, make_certificate, run_checks, serve, wait_reports, xdotool

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")
MAIN_TITLE = "Scribane — Vestrel"

# Hands the page's own report to the server that served it.
REPORT_HOOK = """<script>
window.__SCRIBANE_TEST_REPORT__ = function (json) {
  fetch("/report", {method: "POST", body: JSON.stringify({name: "page_api", value: JSON.parse(json)})});
};
</script>"""


def read_page(name):
    with open(os.path.join(PAGES, name), encoding="utf-8") as f:
        return f.read()


def main_window():
    return xdotool("search", "--sync", "--onlyvisible", "--name", "^" + MAIN_TITLE + "$")


def dialog_window(previous, title, timeout=60):
    """The newly shown file chooser, which bears `title`."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"],
                               capture_output=True, text=True)
        for window in found.stdout.split():
            if window in previous:
                continue
            kind = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], capture_output=True, text=True)
            if "_NET_WM_WINDOW_TYPE_DIALOG" in kind.stdout:
                return window
        time.sleep(0.1)
    raise AssertionError("no dialog titled %r appeared" % title)


def answer(window, *steps):
    xdotool("windowfocus", "--sync", window)
    time.sleep(0.5)  # the name field takes focus once the dialog has settled
    for kind, value in steps:
        if kind == "key":
            xdotool("key", "--clearmodifiers", value)
        else:
            xdotool("type", "--delay", "30", value)
        time.sleep(0.3)


def run_page_api(args):
    page = read_page("page_api.html").replace("<head>", "<head>" + REPORT_HOOK, 1)
    server = serve(443, {"/scribane.php": page}, make_certificate(args.cert_dir))
    program = Program(args.binary)
    try:
        got = wait_reports(["page_api"])
    finally:
        stderr = program.stop()
        server.shutdown()
    print(json.dumps(got, indent=1, ensure_ascii=False))
    print("program stderr:\n" + stderr)
    result = got["page_api"]
    failed = [c for c in result["checks"] if not c["ok"]]
    expect(result["result"] == "PASS" and not failed and len(result["checks"]) == 5, "page checks failed: %s" % failed)


def run_save_dialog(args):
    with tempfile.TemporaryDirectory() as folder:
        server = serve(443, {"/scribane.php": read_page("save_dialog.html")}, make_certificate(args.cert_dir))
        # The dialog's title is GTK's own "Save As", here in English.
        program = Program(args.binary, environment={"LC_ALL": "C.UTF-8", "LANGUAGE": ""})
        seen = []
        try:
            main_window()
            full = os.path.join(folder, "chosen.md")
            bare = os.path.join(folder, "sans-extension")
            rounds = [
                [("key", "ctrl+a"), ("type", full), ("key", "Return")],
                [("key", "ctrl+a"), ("type", bare), ("key", "Return")],
                [("key", "Escape")],
            ]
            got = {}
            for index, steps in enumerate(rounds):
                window = dialog_window(seen, "Save As")
                seen.append(window)
                print("round %d: dialog %s" % (index, window))
                answer(window, *steps)
                names = ["picked %d" % index]
                got.update(wait_reports(names))
                if got["picked %d" % index]["state"] == "resolved" and got["picked %d" % index]["value"]:
                    got.update(wait_reports(["written %d" % index, "read %d" % index]))
            on_disk = {}
            for path in (full, bare + ".md", bare):
                if os.path.exists(path):
                    with open(path, encoding="utf-8", newline="") as f:
                        on_disk[path] = f.read()
        finally:
            stderr = program.stop()
            server.shutdown()
    print(json.dumps(got, indent=1, ensure_ascii=False))
    print("files:", json.dumps(on_disk, ensure_ascii=False))
    print("program stderr:\n" + stderr)
    for index, path in ((0, full), (1, bare + ".md")):
        content = "# Notes %d\r\nligne — é\n" % index
        expect(got["picked %d" % index] == {"state": "resolved", "value": path}, "round %d picked %s" % (index, got["picked %d" % index]))
        expect(got["written %d" % index] == {"state": "resolved", "value": None}, "round %d write %s" % (index, got["written %d" % index]))
        expect(got["read %d" % index] == {"state": "resolved", "value": content}, "round %d read %s" % (index, got["read %d" % index]))
        expect(on_disk.get(path) == content, "file %s holds %r" % (path, on_disk.get(path)))
    expect(bare not in on_disk, "a file without the extension was written")
    expect(got["picked 2"] == {"state": "resolved", "value": None}, "Escape gave %s" % got["picked 2"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["page_api", "save_dialog"])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--cert-dir", required=True)
    args = parser.parse_args()
    return run_checks({"page_api": run_page_api, "save_dialog": run_save_dialog}[args.mode], args)


if __name__ == "__main__":
    sys.exit(main())
