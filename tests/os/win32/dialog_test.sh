#!/bin/sh
# The Windows save and open dialogs under Wine, answered with xdotool. Run under xvfb-run:
#   dialog_test.sh <dialog_probe.exe>      (WINEPREFIX and SCRIBANE_WINE_RUN in the environment)
set -eu
probe="$1"
run="${SCRIBANE_WINE_RUN:?}"
: "${WINEPREFIX:?}"
export WINEPREFIX WINEDEBUG=-all

work=$(mktemp -d)
folder="$work/docs"
mkdir -p "$folder"
printf 'old\n' >"$folder/old.md"
printf 'other\n' >"$folder/other.txt"
wine_folder="Z:$(printf '%s' "$folder" | tr / '\\')"
failures=0

# One Wine server for the whole test, detached from our output; ended with the test.
"$run" cmd /c exit </dev/null >/dev/null 2>&1 || true
wineserver -p </dev/null >/dev/null 2>&1 || true
cleanup() { wineserver -k 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

step=""
fail() { printf 'FAIL (%s): %s\n' "$step" "$*" >&2; failures=$((failures + 1)); }

expect_line() {  # expect_line <output file> <exact line>
    grep -qxF "$2" "$1" || fail "expected the line '$2' in: $(tr '\n' '|' <"$1")"
}

# start <output> <probe arguments...>: shows the dialog and waits until the probe has seen it;
# a dialog that does not come up is tried once more.
start() {
    out="$1"
    shift
    for attempt in 1 2; do
        "$run" "$probe" "$@" >"$out" 2>/dev/null &
        probe_pid=$!
        i=0
        while ! grep -qE '^(ready|no dialog)' "$out" 2>/dev/null && [ "$i" -le 300 ]; do
            i=$((i + 1))
            sleep 0.2
        done
        grep -q '^ready' "$out" && break
        kill "$probe_pid" 2>/dev/null || true
        wait "$probe_pid" 2>/dev/null || true
        [ "$attempt" -eq 2 ] && { fail "the probe found no dialog"; return 1; }
    done
    title=$(sed -n 's/^title: //p' "$out" | tr -d '\r' | head -n 1)
    window=$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)
    [ -n "$window" ] || { fail "no window named '$title'"; return 1; }
    xdotool windowfocus --sync "$window"
    sleep 0.3
}

# answer <output> <xdotool command>...: drives the dialog, one xdotool run per command (a typed
# text takes the rest of its command), and waits for the probe's answer.
answer() {
    out="$1"
    shift
    for action in "$@"; do
        # shellcheck disable=SC2086
        xdotool $action
        sleep 0.2
    done
    i=0
    while ! grep -q '^result:' "$out"; do
        i=$((i + 1))
        if [ "$i" -gt 150 ]; then
            fail "no answer after 30 s"
            kill "$probe_pid" 2>/dev/null || true
            break
        fi
        sleep 0.2
    done
    wait "$probe_pid" 2>/dev/null || true
}

# result <output>: the probe's answer line.
result() { grep '^result:' "$1" | tr -d '\r'; }

clear_name="key --delay 60 End shift+Home BackSpace"

step="save, typed name"
# 1. Save: one file type, "Document Markdown", that lists only .md files; the suggested name;
#    a name typed without extension gets "md"; nothing is written.
out="$work/save-typed.txt"
if start "$out" save notes "$wine_folder"; then
    tr -d '\r' <"$out" >"$out.clean"
    expect_line "$out.clean" "name: notes"
    expect_line "$out.clean" "type: Document Markdown"
    [ "$(grep -c '^type:' "$out.clean")" -eq 1 ] || fail "more than one file type: $(grep '^type:' "$out.clean" | tr '\n' '|')"
    expect_line "$out.clean" "file: old.md"
    grep -q '^file: other.txt' "$out.clean" && fail "the *.md type lists other.txt"
    answer "$out" "$clear_name" "type --delay 60 typed" "key Return"
    got=$(result "$out")
    [ "$got" = "result: $wine_folder\\typed.md" ] || fail "typed name: $got"
    [ ! -e "$folder/typed.md" ] || fail "choosing a path wrote a file"
fi

step="save, suggested name"
# 2. Save, confirmed as suggested: the suggested name with "md".
out="$work/save-suggested.txt"
if start "$out" save notes "$wine_folder"; then
    answer "$out" "key Return"
    got=$(result "$out")
    [ "$got" = "result: $wine_folder\\notes.md" ] || fail "suggested name: $got"
fi

step="save, cancel"
# 3. Save, cancelled: none.
out="$work/save-cancel.txt"
if start "$out" save notes "$wine_folder"; then
    answer "$out" "key Escape"
    got=$(result "$out")
    [ "$got" = "result: none" ] || fail "cancelled save: $got"
fi

step="open"
# 4. Open: the same single type; an existing file is the answer; cancel gives none.
out="$work/open.txt"
if start "$out" open "$wine_folder"; then
    tr -d '\r' <"$out" >"$out.clean"
    expect_line "$out.clean" "type: Document Markdown"
    expect_line "$out.clean" "file: old.md"
    answer "$out" "type --delay 60 old.md" "key Return"
    got=$(result "$out")
    [ "$got" = "result: $wine_folder\\old.md" ] || fail "opened file: $got"
fi
step="open, cancel"
out="$work/open-cancel.txt"
if start "$out" open "$wine_folder"; then
    answer "$out" "key Escape"
    got=$(result "$out")
    [ "$got" = "result: none" ] || fail "cancelled open: $got"
fi

if [ "$failures" -ne 0 ]; then
    printf '%s dialog check(s) failed\n' "$failures" >&2
    exit 1
fi
echo "dialog checks passed"
