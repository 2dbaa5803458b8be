#!/usr/bin/env python3
"""Runs a program that must fail at start-up: checks its exit status and that its standard
error holds the expected texts in order.

  expect_failure.py --status 101 [--no-display] [--alone] [--expect TEXT]... -- program [args...]

--alone runs a copy of the program in an empty folder of its own, without what the build puts
beside it.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--status", type=int, required=True)
    parser.add_argument("--no-display", action="store_true")
    parser.add_argument("--alone", action="store_true")
    parser.add_argument("--expect", action="append", default=[])
    parser.add_argument("--last-line")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    env = dict(os.environ)
    if args.no_display:
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"):
            env.pop(name, None)
    with tempfile.TemporaryDirectory() as folder:
        if args.alone:
            command = [shutil.copy(command[0], folder)] + command[1:]
        result = subprocess.run(command, env=env, capture_output=True, timeout=60)
    stderr = result.stderr.decode("utf-8", "replace")
    print("status:", result.returncode)
    print("stderr:\n" + stderr)

    ok = result.returncode == args.status
    if not ok:
        print("FAILED: expected status %d" % args.status)
    at = 0
    for text in args.expect:
        found = stderr.find(text.encode().decode("unicode_escape").encode("latin-1").decode("utf-8"), at)
        if found < 0:
            print("FAILED: missing (in order): %r" % text)
            ok = False
        else:
            at = found
    if args.last_line is not None and stderr.rstrip("\n").split("\n")[-1] != args.last_line:
        print("FAILED: last line is not %r" % args.last_line)
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
