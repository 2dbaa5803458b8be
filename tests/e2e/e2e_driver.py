#!/usr/bin/env python3
"""Drives the program built for end-to-end tests (editor host "localhost") under a display.

Serves the editor page from https://localhost (127.0.0.1:443) with a certificate made here
and trusted by that build only, plus an http page (port 8080) and an https page on another port
(8443). The pages run their checks through the bridge and post the results back to the server
that served them; this driver then checks the results, the window and the program's stderr.

  e2e_driver.py bridge --binary B --cert-dir D --transport message|scheme
  e2e_driver.py window --binary B --cert-dir D --screenshot FILE
  e2e_driver.py measure --binary B --cert-dir D    (prints round-trip times of each transport)
"""
import argparse
import ctypes
import fcntl
import http.server
import json
import os
import queue
import re
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import time

REPORTS = queue.Queue()
HELD_LOCKS = {}
TIMEOUT = 60  # seconds for any one wait

SETTLE_JS = """
function settle(promise, ms) {
  return Promise.race([
    promise.then(function (v) { return {state: "resolved", value: v}; },
                 function (e) { return {state: "rejected", value: (e && e.message) ? e.message : e}; }),
    new Promise(function (r) { setTimeout(function () { r({state: "pending"}); }, ms); })
  ]);
}
function report(name, value) {
  return fetch("/report", {method: "POST", body: JSON.stringify({name: name, value: value})});
}
"""

EDITOR_PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>editor</title></head>
<body style="background:#2b5797;color:white;font:20px sans-serif">
<h1>Scribane end-to-end page</h1><p id="status">running</p>
<script>
%(settle)s
(async function () {
  var I = window.__USKEL_INTERNALS__;
  var own = Object.getOwnPropertyNames(window).filter(function (k) {
    try { return /^[0-9a-f]{32}$/.test(String(window[k])); } catch (e) { return false; }
  });
  await report("hooks", {
    internals: typeof I, invoke: typeof (I && I.invoke), transformCallback: typeof (I && I.transformCallback),
    convertFileSrc: typeof (I && I.convertFileSrc), isUskel: window.isUskel,
    events: typeof (window.__USKEL_EVENT_PLUGIN_INTERNALS__ && window.__USKEL_EVENT_PLUGIN_INTERNALS__.unregisterListener),
    metadata: I && I.metadata, sep: I && I.plugins && I.plugins.path.sep, keyLikeGlobals: own
  });
  await report("granted", await settle(I.invoke("plugin:app|version"), 10000));
  await report("document", await settle(I.invoke("read_text_file", {path: %(document)s}), 10000));
  // What is not a file is refused at once, and the next call is served.
  await report("fifo", await settle(I.invoke("read_text_file", {path: %(fifo)s}), 5000));
  await report("dev_zero", await settle(I.invoke("read_text_file", {path: "/dev/zero"}), 5000));
  await report("after_special", await settle(I.invoke("read_text_file", {path: %(document)s}), 5000));
  await report("refused", await settle(I.invoke("plugin:window|set_title", {label: "main", value: "x"}), 10000));
  await report("refused_case", await settle(I.invoke("Read_text_file", {path: %(document)s}), 10000));
  var headers = {"Content-Type": "application/json", "Uskel-Invoke-Key": "00000000000000000000000000000000",
                 "Uskel-Callback": "1", "Uskel-Error": "2"};
  var viaScheme = fetch("ipc://localhost/plugin%%3Aapp%%7Cversion", {method: "POST", body: "{}", headers: headers})
    .then(function (r) { return r.text().then(function (t) { return r.status + ":" + t; }); });
  await report("wrong_key_scheme", await settle(viaScheme, 3000));
  // The message transport is this document's own function, which only the bridge script holds.
  await report("message_transport_reachable", {post: typeof window.__uskelPost,
                                               handlers: typeof (window.webkit && window.webkit.messageHandlers)});
  await report("after_wrong_key", await settle(I.invoke("plugin:app|name"), 10000));
  await report("size", {outerWidth: window.outerWidth, outerHeight: window.outerHeight});
  document.getElementById("status").textContent = "done";
  await report("editor_done", true);
  %(next)s
})();
</script></body></html>
"""

OTHER_PAGE = """<!doctype html><html><head><meta charset="utf-8"></head><body><script>
%(settle)s
(async function () {
  var I = window.__USKEL_INTERNALS__;
  await report("other " + location.origin, await settle(I.invoke("plugin:app|version"), 10000));
  if (location.port === "8080") location.href = "https://localhost:8443/other.html";
})();
</script></body></html>
"""


MEASURE_PAGE = """<!doctype html><html><head><meta charset="utf-8"></head><body><script>
%(settle)s
async function timed(label, count, call) {
  for (var i = 0; i < 50; i++) await call();
  var start = performance.now();
  for (var j = 0; j < count; j++) await call();
  return (performance.now() - start) / count;
}
(async function () {
  var I = window.__USKEL_INTERNALS__;
  var big = {text: "x".repeat(1 << 20)};
  var huge = {text: "x".repeat(16 << 20)};
  var result = {
    baseline_same_origin_fetch: await timed("fetch", 500, function () { return fetch("/ping", {method: "POST", body: "{}"}); }),
    small_call: await timed("small", 1000, function () { return I.invoke("plugin:app|version"); }),
    one_mib_payload: await timed("big", 20, function () { return I.invoke("plugin:app|version", big); }),
    sixteen_mib_payload: await timed("huge", 3, function () { return I.invoke("plugin:app|version", huge); })
  };
  await report("measure", result);
})();
</script></body></html>
"""


# The engine lets go of the script context that carried posted messages once it has been idle
# for 10 s; the next call must still be answered and the program live on.
AFTER_IDLE_JS = """
  await new Promise(function (r) { setTimeout(r, 12000); });
  await report("after_idle", await settle(I.invoke("plugin:app|version"), 10000));
"""


def make_handler(pages):
    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            body = pages.get(self.path.split("?")[0])
            if body is None:
                self.send_response(404)
                self.end_headers()
                return
            status, headers = 200, {"Content-Type": "text/html; charset=utf-8"}
            if isinstance(body, tuple):  # (status, headers, body): a redirect, an empty answer
                status, headers, body = body
            if callable(body):  # a body written as it goes, ended by closing the connection
                self.send_response(status)
                for name, value in headers.items():
                    self.send_header(name, value)
                self.end_headers()
                body(self.wfile)
                return
            data = body.encode("utf-8")
            self.send_response(status)
            for name, value in headers.items():
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            payload = json.loads(self.rfile.read(length) or b"null")
            if self.path == "/report":
                REPORTS.put((payload["name"], payload["value"]))
            self.send_response(204)
            self.end_headers()

    return Handler


def hold_port(port):
    """Waits for other test processes using `port` to finish: CTest's resource locks only order
    the tests of one run. The lock goes with this process."""
    if port in HELD_LOCKS:
        return
    lock = open(os.path.join(tempfile.gettempdir(), "scribane-e2e-port-%d.lock" % port), "a")
    fcntl.flock(lock, fcntl.LOCK_EX)
    HELD_LOCKS[port] = lock


def serve(port, pages, context=None):
    hold_port(port)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), make_handler(pages))
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def make_certificate(cert_dir):
    hold_port(443)  # the certificate file is shared by every test of the build
    os.makedirs(cert_dir, exist_ok=True)
    cert = os.path.join(cert_dir, "cert.pem")
    key = os.path.join(cert_dir, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def wait_reports(names, timeout=TIMEOUT):
    got = {}
    deadline = time.monotonic() + timeout
    while not all(n in got for n in names):
        left = deadline - time.monotonic()
        if left <= 0:
            raise AssertionError("timed out waiting for reports %s; got %s" % (sorted(set(names) - set(got)), got))
        try:
            name, value = REPORTS.get(timeout=left)
        except queue.Empty:
            continue
        got[name] = value
    return got


def find_window(name, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], capture_output=True, text=True)
        ids = found.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.1)
    raise AssertionError("no window named %r appeared" % name)


def xdotool(*arguments):
    done = subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError("xdotool %s failed: %s" % (" ".join(arguments), done.stderr.strip()))
    return done.stdout.strip()


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(window):
    """Asks a window to close the way a window manager does for its close button: a
    WM_DELETE_WINDOW message (the test display has no window manager)."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    expect(display, "cannot open the display to close window %s" % window)
    event = _XEvent()
    message = event.client
    message.type = 33  # ClientMessage
    message.window = int(window)
    message.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    message.format = 32
    message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, message.window, 0, 0, ctypes.byref(event))
    x11.XCloseDisplay(display)  # sends the message


# The first line of any AddressSanitizer, LeakSanitizer or UBSan report.
SANITIZER_REPORT = re.compile(r"^==\d+==ERROR: \w+Sanitizer|^\S+:\d+:\d+: runtime error: ", re.M)


class Program:
    """One program run in its own session; `started` is when it was launched."""

    def __init__(self, binary, transport=None, arguments=(), environment=None):
        env = dict(os.environ, WEBKIT_DISABLE_COMPOSITING_MODE="1", **(environment or {}))
        if transport:
            env["SCRIBANE_TEST_TRANSPORTS"] = transport
        self.stderr = tempfile.TemporaryFile(mode="w+")
        self.started = time.monotonic()
        self.process = subprocess.Popen([binary, *arguments], env=env, stdout=subprocess.DEVNULL, stderr=self.stderr,
                                        start_new_session=True)

    def windows(self):
        """The program's visible windows, once it shows one (none if it ends first)."""
        deadline = time.monotonic() + TIMEOUT
        while self.process.poll() is None and time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                                    "--name", ""], capture_output=True, text=True)
            if found.stdout.split():
                return found.stdout.split()
            time.sleep(0.1)
        return []

    def stop(self):
        """Closes the program's windows as a user would and waits for it to end; returns its
        stderr. Fails when it does not end that way with status 0, or reports a sanitizer error
        (a sanitized build checks for leaks as it ends)."""
        windows = self.windows()
        ending = "status %s before it was closed" % self.process.poll()
        if self.process.poll() is None:
            for window in windows:
                close_window(window)
            try:
                ending = "status %s" % self.process.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
                ending = "no end within %d s of closing its windows %s" % (TIMEOUT, windows)
        self.stderr.seek(0)
        stderr = self.stderr.read()
        report = SANITIZER_REPORT.search(stderr)
        expect(not report, "the program reported: %s" % stderr[report.start():] if report else "")
        expect(ending == "status 0", "the program ended with %s; stderr:\n%s" % (ending, stderr))
        return stderr


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def start_servers(cert_dir, document_path, then_other_pages=True, fifo_path="/nonexistent"):
    context = make_certificate(cert_dir)
    next_step = (AFTER_IDLE_JS + 'location.href = "http://localhost:8080/other.html";') if then_other_pages else ""
    editor = {"/scribane.php": EDITOR_PAGE % {"settle": SETTLE_JS, "document": json.dumps(document_path),
                                              "fifo": json.dumps(fifo_path), "next": next_step}}
    other = {"/other.html": OTHER_PAGE % {"settle": SETTLE_JS}}
    return [serve(443, editor, context), serve(8080, other), serve(8443, other, context)]


def run_bridge(args):
    with tempfile.TemporaryDirectory() as folder:
        document = os.path.join(folder, "note.md")
        with open(document, "w", encoding="utf-8") as f:
            f.write("# Titre\r\nligne — é\n")
        fifo = os.path.join(folder, "pipe.md")  # no program ever writes to it
        os.mkfifo(fifo)
        servers = start_servers(args.cert_dir, document, fifo_path=fifo)
        program = Program(args.binary, args.transport)
        try:
            got = wait_reports(["hooks", "granted", "document", "fifo", "dev_zero", "after_special", "refused",
                                "refused_case", "wrong_key_scheme", "message_transport_reachable", "after_wrong_key",
                                "size", "editor_done", "after_idle", "other http://localhost:8080",
                                "other https://localhost:8443"])
        finally:
            stderr = program.stop()
            for s in servers:
                s.shutdown()
    print(json.dumps(got, indent=1, ensure_ascii=False))
    print("program stderr:\n" + stderr)

    hooks = got["hooks"]
    expect(hooks["internals"] == "object" and hooks["invoke"] == "function", "bridge hooks missing: %s" % hooks)
    expect(hooks["transformCallback"] == "function" and hooks["convertFileSrc"] == "function", "hooks: %s" % hooks)
    expect(hooks["isUskel"] is True and hooks["events"] == "function", "flags: %s" % hooks)
    expect(hooks["metadata"] == {"currentWindow": {"label": "main"},
                                 "currentWebview": {"windowLabel": "main", "label": "main"}}, "metadata: %s" % hooks)
    expect(hooks["keyLikeGlobals"] == [], "a key-like value sits on window: %s" % hooks["keyLikeGlobals"])
    expect(got["granted"] == {"state": "resolved", "value": "2.2.0"}, "granted call: %s" % got["granted"])
    expect(got["document"] == {"state": "resolved", "value": "# Titre\r\nligne — é\n"}, "document: %s" % got["document"])
    for name in ("fifo", "dev_zero"):
        expect(got[name] == {"state": "rejected", "value": "Operation not supported (os error 95)"},
               "%s: %s" % (name, got[name]))
    expect(got["after_special"] == got["document"], "the call after them: %s" % got["after_special"])
    expect(got["refused"] == {"state": "rejected", "value": "Command plugin:window|set_title not allowed by ACL"},
           "refused call: %s" % got["refused"])
    expect(got["refused_case"] == {"state": "rejected", "value": "Command Read_text_file not allowed by ACL"},
           "refused call: %s" % got["refused_case"])
    # Dropped: the request is finished without an answer (204, no body) so that nothing stays open.
    expect(got["wrong_key_scheme"] == {"state": "resolved", "value": "204:"}, "a wrong key got an answer: %s"
           % got["wrong_key_scheme"])
    expect(got["message_transport_reachable"] == {"post": "undefined", "handlers": "undefined"},
           "the page reaches the message transport: %s" % got["message_transport_reachable"])
    expect(got["after_wrong_key"] == {"state": "resolved", "value": "Scribane"}, "after: %s" % got["after_wrong_key"])
    expect(got["after_idle"] == {"state": "resolved", "value": "2.2.0"}, "after idle: %s" % got["after_idle"])
    for origin in ("http://localhost:8080", "https://localhost:8443"):
        expect(got["other " + origin] == {"state": "rejected", "value": "Command plugin:app|version not allowed by ACL"},
               "call from %s: %s" % (origin, got["other " + origin]))
    dropped = [l for l in stderr.splitlines() if "bridge key" in l]
    expect(len(dropped) == 1, "expected one dropped-call line, got %s" % dropped)
    expect("00000000000000000000000000000000" not in stderr, "stderr shows a key")


def run_window(args):
    servers = start_servers(args.cert_dir, "/nonexistent", then_other_pages=False)
    program = Program(args.binary)
    try:
        window = find_window("Scribane")
        got = wait_reports(["size", "editor_done"])
        title = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout.strip()
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True, text=True).stdout
        hints = subprocess.run(["xprop", "-id", window, "WM_NORMAL_HINTS"], capture_output=True, text=True).stdout
        icon = subprocess.run(["xprop", "-id", window, "-notype", "_NET_WM_ICON"], capture_output=True, text=True).stdout
        if args.screenshot:
            subprocess.run(["import", "-window", "root", args.screenshot], check=True)
    finally:
        stderr = program.stop()
        for s in servers:
            s.shutdown()
    print("title:", title)
    print(geometry)
    print(hints)
    print("page:", got["size"])
    print("program stderr:\n" + stderr)
    expect(title == "Scribane — Vestrel", "title: %r" % title)
    expect("Geometry: 1280x800" in geometry, "geometry: %s" % geometry)
    expect(got["size"] == {"outerWidth": 1280, "outerHeight": 800}, "page size: %s" % got["size"])
    expect("program specified minimum size: 900 by 600" in hints, "hints: %s" % hints)
    expect("maximum size" not in hints, "a maximum size is set: %s" % hints)
    expect("_NET_WM_ICON" in icon and "16" in icon.split("=")[1][:20], "icon: %s" % icon[:200])


def run_measure(args):
    context = make_certificate(args.cert_dir)
    server = serve(443, {"/scribane.php": MEASURE_PAGE % {"settle": SETTLE_JS}}, context)
    try:
        for transport in ("message", "scheme"):
            program = Program(args.binary, transport)
            try:
                got = wait_reports(["measure"], timeout=300)
            finally:
                program.stop()
            print(transport, "ms per call:", json.dumps(got["measure"]))
    finally:
        server.shutdown()


def run_checks(check, *arguments):
    """Runs a driver's checks; a failed one is printed and gives the exit status 1."""
    try:
        check(*arguments)
    except AssertionError as failure:
        print("FAILED:", failure, file=sys.stderr)
        if isinstance(failure.__context__, AssertionError):  # a failed stop() hides the first failure
            print("FAILED before that:", failure.__context__, file=sys.stderr)
        return 1
    return 0


def run_driver(check):
    """The main of a driver that takes only --binary and --cert-dir."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--cert-dir", required=True)
    return run_checks(check, parser.parse_args())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["bridge", "window", "measure"])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--cert-dir", required=True)
    parser.add_argument("--transport", choices=["message", "scheme"])
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    return run_checks({"bridge": run_bridge, "window": run_window, "measure": run_measure}[args.mode], args)


if __name__ == "__main__":
    sys.exit(main())
