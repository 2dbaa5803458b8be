#!/usr/bin/env python3
"""A small GTK window that offers one URI (a file's, or any) as a drag source (text/uri-list and text/plain), the
way a file manager does. Run with a Python that has PyGObject (python3-gi).
  drag_source.py --uri URI --title TITLE --x X --y Y
"""
import argparse
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--uri", required=True)
    parser.add_argument("--title", default="drag source")
    parser.add_argument("--x", type=int, required=True)
    parser.add_argument("--y", type=int, required=True)
    args = parser.parse_args()

    window = Gtk.Window(title=args.title)
    window.set_default_size(120, 120)
    window.move(args.x, args.y)
    box = Gtk.EventBox()
    box.add(Gtk.Label(label="drag me"))
    window.add(box)
    targets = Gtk.TargetList.new([])
    targets.add_uri_targets(0)
    targets.add_text_targets(1)
    box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    box.drag_source_set_target_list(targets)

    def on_data_get(_widget, _context, selection, info, _time):
        if info == 0:
            selection.set_uris([args.uri])
        else:
            selection.set_text(args.uri, -1)

    def on_drag_end(_widget, _context):
        print("drag-end", flush=True)

    box.connect("drag-data-get", on_data_get)
    box.connect("drag-end", on_drag_end)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
