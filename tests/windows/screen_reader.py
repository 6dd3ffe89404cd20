#!/usr/bin/python3
"""Reads a window of the running program as a screen reader does, over AT-SPI.

    screen_reader.py PROGRAM ROLE [TITLE]

Waits until PROGRAM (its name on the accessibility bus) shows a window of ROLE ("alert" for
a message box, "dialog" for a file dialog, "frame" for a main window), titled TITLE when one is
given, then prints that window's texts one a line: the captions of its labels, then those of
its push buttons, then what each cell of its tables reads, as they are spoken. Exits 1 when no
such window comes within 20 seconds.
"""
import sys
import time

import pyatspi


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from descendants(child)


def find_window(program, role, title):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != program:
            continue
        for j in range(app.childCount):
            window = app.getChildAtIndex(j)
            if window is not None and window.getRoleName() == role and title in (None, window.name):
                return window
    return None


def main():
    program, role = sys.argv[1], sys.argv[2]
    title = sys.argv[3] if len(sys.argv) > 3 else None
    deadline = time.monotonic() + 20
    window = None
    while window is None and time.monotonic() < deadline:
        window = find_window(program, role, title)
        if window is None:
            time.sleep(0.2)
    if window is None:
        print(f"screen_reader.py: {program} shows no {role}", file=sys.stderr)
        return 1
    nodes = list(descendants(window))
    for wanted in ("label", "push button", "table cell"):
        for node in nodes:
            if node.getRoleName() == wanted and node.name:
                print(node.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
