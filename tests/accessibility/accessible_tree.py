#!/usr/bin/env python3
"""Dumps the accessible tree of one running program as a screen reader on the
desktop's accessibility bus sees it.

    accessible_tree.py --pid PID [--json] [--timeout SECONDS]

Waits until the program with process id PID has registered on the bus, then
walks its tree: one line per object with its role, name, description, text
and value (or one JSON object per line with --json, which also gives the
states a screen reader goes by and where the object and its characters lie). Exit status 1 when the
program does not appear in time."""

import argparse
import json
import sys
import time

import pyatspi

MAX_DEPTH = 12
MAX_OBJECTS = 2000


def find_application(pid, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:  # an application going away meanwhile
                continue
        time.sleep(0.2)
    return None


def character_extents(obj):
    """Each character's rectangle on the screen, as flat review places it."""
    try:
        t = obj.queryText()
    except NotImplementedError:
        return []
    return [list(t.getCharacterExtents(i, pyatspi.DESKTOP_COORDS))
            for i in range(min(t.characterCount, 40))]


def extents(obj):
    try:
        return list(obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    except NotImplementedError:  # the application object
        return [0, 0, 0, 0]


def describe(obj, depth):
    try:
        text = obj.queryText().getText(0, -1)
    except NotImplementedError:
        text = None
    try:
        value = obj.queryValue().currentValue
    except NotImplementedError:
        value = None
    return {
        "depth": depth,
        "role": obj.getRoleName(),
        "name": obj.name,
        "description": obj.description,
        "text": text,
        "value": value,
        "showing": obj.getState().contains(pyatspi.STATE_SHOWING),
        "focusable": obj.getState().contains(pyatspi.STATE_FOCUSABLE),
        "focused": obj.getState().contains(pyatspi.STATE_FOCUSED),
        "editable": obj.getState().contains(pyatspi.STATE_EDITABLE),
        "extents": extents(obj),
        "characters": character_extents(obj),
    }


def walk(obj, depth, out):
    if obj is None or depth > MAX_DEPTH or len(out) >= MAX_OBJECTS:
        return
    out.append(describe(obj, depth))
    for i in range(obj.childCount):
        walk(obj.getChildAtIndex(i), depth + 1, out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--json", action="store_true")
    parser.add_argument("--timeout", type=float, default=20)
    args = parser.parse_args()

    app = find_application(args.pid, args.timeout)
    if app is None:
        print(f"no application with process id {args.pid} on the accessibility bus", file=sys.stderr)
        return 1
    nodes = []
    walk(app, 0, nodes)
    for node in nodes:
        if args.json:
            print(json.dumps(node, ensure_ascii=False))
        else:
            details = [f"name={node['name']!r}"]
            for key in ("description", "text"):
                if node[key]:
                    details.append(f"{key}={node[key]!r}")
            if node["value"] is not None:
                details.append(f"value={node['value']:g}")
            if not node["showing"]:
                details.append("(not showing)")
            print("  " * node["depth"] + f"[{node['role']}] " + " ".join(details))
    return 0


if __name__ == "__main__":
    sys.exit(main())
