#!/usr/bin/python3
"""Finds the program's controls by their accessible names (over AT-SPI) for end-to-end tests.

  window_access.py --pid <pid> [--timeout <s>] press <name>     presses a shown, enabled control
                                                                (with --last the last of that name:
                                                                a sheet's over the screen below it)
  window_access.py --pid <pid> [--timeout <s>] focus <name>     gives a shown control the keyboard
  window_access.py --pid <pid> [--timeout <s>] wait <name>      waits until something shows the name
  window_access.py --pid <pid> [--timeout <s>] match <regex>    waits for a shown name matching it
                                                                (whole name) and prints the name
  window_access.py --pid <pid> [--timeout <s>] text <name>      prints the text in the named field
  window_access.py --pid <pid> [--timeout <s>] where <name>     prints "x y width height" of the
                                                                shown element in its window
  window_access.py --pid <pid> [--timeout <s>] focused          prints the role and the name of
                                                                the control with the keyboard
                                                                ("push button: Call")
  window_access.py --pid <pid> [--timeout <s>] tab <role: name>  presses Tab (xdotool, at most 60
                                                                times) until that control has the
                                                                keyboard; prints each one met
  window_access.py --pid <pid> dump                             prints what is shown, as a tree,
                                                                with each element's states

Every command polls until its condition holds or the time-out passes (exit status 1). The program
must run with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on a session bus that the at-spi bus reaches.
"""
import argparse
import re
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Atspi.Action.get_action_name is deprecated but is the only reader of the action's own name.
warnings.filterwarnings("ignore", category=DeprecationWarning)


def program(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except gi.repository.GLib.Error:
            continue
    return None


def shown(node, depth=0):
    """Yields (depth, node) for every shown element under node: visible, also where a scrolled
    area holds it outside the window (as a screen reader reaches it)."""
    try:
        states = node.get_state_set()
        if depth > 0 and not states.contains(Atspi.StateType.VISIBLE):
            return
        count = node.get_child_count()
    except gi.repository.GLib.Error:
        return
    yield depth, node
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except gi.repository.GLib.Error:
            continue
        if child is not None:
            yield from shown(child, depth + 1)


def name_of(node):
    try:
        return node.get_name() or ""
    except gi.repository.GLib.Error:
        return ""


def poll(pid, timeout, check):
    """Runs check(app) until it returns something other than None; that value, or None at the end."""
    end = time.monotonic() + timeout
    while True:
        app = program(pid)
        if app is not None:
            app.clear_cache()
            result = check(app)
            if result is not None:
                return result
        if time.monotonic() > end:
            return None
        time.sleep(0.3)


def first(app, name, act, last=False):
    """What act(node) gives for the first (or the last) shown element of that name where it gives
    something other than None; else None."""
    nodes = [node for _, node in shown(app)]
    for node in reversed(nodes) if last else nodes:
        if name_of(node) != name:
            continue
        try:
            result = act(node)
        except (gi.repository.GLib.Error, TypeError):
            continue
        if result is not None:
            return result
    return None


def press(node):
    """Runs the element's "Press" action (a focusable menu item lists "SetFocus" first), or its
    first action when it names none so; a label that can only take the focus is no control."""
    count = node.get_n_actions()
    if not node.get_state_set().contains(Atspi.StateType.ENABLED) or count == 0:
        return None
    names = [node.get_action_name(i) for i in range(count)]
    if names == ["SetFocus"]:
        return None
    node.do_action(names.index("Press") if "Press" in names else 0)
    return True


def focus(node):
    return True if node.grab_focus() and node.get_state_set().contains(Atspi.StateType.FOCUSED) else None


def described(node):
    """The element's role name, name and state names (as AT-SPI gives them: "push button",
    "page tab"; "focused", "selected", "checked")."""
    states = {Atspi.StateType(state).value_nick for state in node.get_state_set().get_states()}
    return node.get_role_name(), name_of(node), states


def focused(app):
    """The shown control with the keyboard focus, as its role and name; None when nothing has it.
    (A focus scope that holds the focus, but is no control itself, reports it too.)"""
    found = None
    for _, node in shown(app):
        try:
            role, name, states = described(node)
        except gi.repository.GLib.Error:
            continue
        if "focused" in states and "focusable" in states:
            found = role, name
    return found


def focus_shown(app):
    found = focused(app)
    return "%s: %s" % found if found else None


def tab_to(pid, wanted):
    """Presses Tab until the control with the keyboard matches `wanted` ("role: name", a pattern
    of the whole); True once it does. After each press it waits a moment for the keyboard to leave the control it was on."""
    now = poll(pid, 1, focus_shown)
    for _ in range(60):
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        now = poll(pid, 3, lambda app: (lambda shown: shown if shown != now else None)(focus_shown(app))) or now
        print(now)
        if re.fullmatch(wanted, now or ""):
            return True
    return None


def text_of(node):
    """The text a field holds; None for an element that is no field (a tab of the same name)."""
    if node.get_role() not in (Atspi.Role.TEXT, Atspi.Role.ENTRY, Atspi.Role.PASSWORD_TEXT):
        return None
    return node.get_text(0, node.get_character_count())


def extents(node):
    box = node.get_extents(Atspi.CoordType.WINDOW)
    return "%d %d %d %d" % (box.x, box.y, box.width, box.height)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--last", action="store_true")
    parser.add_argument("command", choices=["press", "focus", "wait", "match", "text", "where", "focused", "tab", "dump"])
    parser.add_argument("what", nargs="?", default="")
    args = parser.parse_args()

    if args.command == "press":
        found = poll(args.pid, args.timeout, lambda app: first(app, args.what, press, args.last))
    elif args.command == "focus":
        found = poll(args.pid, args.timeout, lambda app: first(app, args.what, focus))
    elif args.command == "wait":
        found = poll(args.pid, args.timeout, lambda app: first(app, args.what, lambda node: True))
    elif args.command == "match":
        pattern = re.compile(args.what)

        def matching(app):
            for _, node in shown(app):
                if pattern.fullmatch(name_of(node)):
                    return name_of(node)
            return None

        found = poll(args.pid, args.timeout, matching)
        if found is not None:
            print(found)
    elif args.command == "tab":
        found = tab_to(args.pid, args.what)
    elif args.command == "focused":
        found = poll(args.pid, args.timeout, focus_shown)
        if found is not None:
            print(found)
    elif args.command in ("text", "where"):
        read = text_of if args.command == "text" else extents
        found = poll(args.pid, args.timeout, lambda app: first(app, args.what, read))
        if found is not None:
            print(found)
    else:
        app = poll(args.pid, args.timeout, lambda app: app)
        found = app
        if app is not None:
            for depth, node in shown(app):
                role, name, states = described(node)
                print("  " * depth + "[%s] %r %s" % (role, name, " ".join(sorted(states))))
    if found is None:
        print("window_access: %s %r: not found within %g s" % (args.command, args.what, args.timeout), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
