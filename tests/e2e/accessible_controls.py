#!/usr/bin/python3
"""Checks that a screen of the program offers its labelled controls to a screen reader: each one
found by its accessible name, with its role and the states it must (or must not) have.

  accessible_controls.py --pid <pid> [--timeout <s>] <screen>...

Screens are the keys of CONTROLS. It waits (up to the time-out) until every control of the named
screens is shown as expected; then it lists what is still missing or wrong and fails (exit status
1). A name is a text, matched whole, or a compiled pattern. A state written "!selected" must be
absent. The program must run as window_access.py asks.
"""
import argparse
import re
import sys
import time

import window_access

BUTTON = "push button"
TOGGLE = "check box"  # a button that is on or off
TAB = "page tab"
CHECK = "check box"
FIELD = "text"
ITEM = "menu item"
IMAGE = "image"
LABEL = "label"
DIALOG = "dialog"


def sections(selected):
    """The sidebar's items, the one shown selected."""
    return [(BUTTON, name, {"selectable", "selected" if name == selected else "!selected"})
            for name in ("Calls", "Contacts", "Inbox", "Settings")]


KEYS = [(BUTTON, key, set()) for key in "123456789*0#"]

# screen: [(role, name, states)]
CONTROLS = {
    # The sidebar's product and account, and the idle phone panel beside every section.
    "shell": [
        (IMAGE, "Tavu", set()),
        (LABEL, "Tavu", set()),
        (BUTTON, "Sara Ahmadi", {"focusable"}),
        (FIELD, "Enter a number", {"focusable"}),
        (BUTTON, "Call from", set()),
        (BUTTON, "Call", set()),
    ] + KEYS,
    "calls": sections("Calls") + [
        (LABEL, "Calls", set()),
        (BUTTON, "Refresh", set()),
        (FIELD, "Search by name or number", set()),
        (TAB, "All", {"selectable", "selected"}),
        (TAB, "Missed", {"selectable", "!selected"}),
        (TAB, "Incoming", {"selectable", "!selected"}),
        (TAB, "Outgoing", {"selectable", "!selected"}),
        (TAB, "Recorded", {"selectable", "!selected"}),
        (BUTTON, "Call back", set()),
        (BUTTON, "Voicemail", set()),
    ],
    "contacts": sections("Contacts") + [
        (LABEL, "Contacts", set()),
        (BUTTON, "Refresh", set()),
        (FIELD, "Search by name or extension", set()),
        (BUTTON, "Call Reza Karimi", set()),
        (BUTTON, "Call Mina Rostami", set()),
    ],
    "inbox chat": sections("Inbox") + [
        (LABEL, "Inbox", set()),
        (BUTTON, "Refresh", set()),
        (TAB, re.compile("Chat( · [0-9]+)?"), {"selectable", "selected"}),
        (TAB, re.compile("Voicemail( · [0-9]+)?"), {"selectable", "!selected"}),
        (TAB, re.compile("Feedback( · [0-9]+)?"), {"selectable", "!selected"}),
        (BUTTON, "New chat", set()),
    ],
    "inbox voicemail": [
        (TAB, re.compile("Chat( · [0-9]+)?"), {"!selected"}),
        (TAB, re.compile("Voicemail( · [0-9]+)?"), {"selected"}),
        (BUTTON, "Play", set()),
        (BUTTON, "Call back", set()),
        (BUTTON, "More", set()),
    ],
    "inbox feedback": [
        (TAB, re.compile("Voicemail( · [0-9]+)?"), {"!selected"}),
        (TAB, re.compile("Feedback( · [0-9]+)?"), {"selected"}),
        (BUTTON, "Play", set()),
        (BUTTON, "More", set()),
    ],
    "settings": sections("Settings") + [
        (LABEL, "Settings", set()),
        (BUTTON, "Sara Ahmadi", {"focusable"}),
        (BUTTON, "Connection log", {"focusable"}),
    ],
    # The end of the settings page, once the keyboard has scrolled it there.
    "settings end": [
        (BUTTON, "Language", {"focusable"}),
        (CHECK, "Use system accent color", {"focusable", "!checked"}),
        (CHECK, "Group repeated calls", {"focusable"}),
        (BUTTON, "Sign out of this device", {"focusable"}),
    ],
    "sign out": [
        (DIALOG, "Sign out?", set()),
        (BUTTON, "Cancel", {"focusable"}),
        (BUTTON, "Sign out", {"focusable"}),
    ],
    "account menu": [
        (ITEM, "Available", {"checked"}),
        (ITEM, "Busy", {"!checked"}),
        (ITEM, "Do not disturb", {"!checked"}),
        (ITEM, "Profile", set()),
        (ITEM, "Settings", set()),
    ],
    "profile": [
        (DIALOG, "Profile", set()),
        (BUTTON, "Add photo", {"focusable"}),
        (FIELD, "Name", {"focusable"}),
    ],
    "call": [
        (TOGGLE, "Mute", {"!checked"}),
        (TOGGLE, "Keypad", {"!checked"}),
        (TOGGLE, "Hold", {"!checked"}),
        (TOGGLE, "Transfer", {"!checked"}),
        (BUTTON, "Hang up", {"focusable"}),
    ],
    "call keypad": [(TOGGLE, "Keypad", {"checked"})] + KEYS,
    "call transfer": [
        (TOGGLE, "Transfer", {"checked"}),
        (FIELD, "Transfer to extension or number", {"focused"}),
        (BUTTON, "Transfer", set()),
    ],
}


def named(name, text):
    return name.fullmatch(text) is not None if isinstance(name, re.Pattern) else name == text


def shown_as(role, name, states, elements):
    """None when an element has the name, the role and the states; else what is wrong."""
    with_name = [(r, s) for r, n, s in elements if named(name, n)]
    if not with_name:
        return "not shown"
    for element_role, element_states in with_name:
        wrong = [state for state in states
                 if (state[1:] in element_states if state.startswith("!") else state not in element_states)]
        if element_role == role and not wrong:
            return None
    return "shown as " + " and as ".join("%s [%s]" % (r, " ".join(sorted(s))) for r, s in with_name)


def faults(app, screens):
    elements = []
    for _, node in window_access.shown(app):
        try:
            elements.append(window_access.described(node))
        except window_access.gi.repository.GLib.Error:
            continue
    found = []
    for screen in screens:
        for role, name, states in CONTROLS[screen]:
            fault = shown_as(role, name, states, elements)
            if fault is not None:
                found.append("%s: %s \"%s\" [%s]: %s" % (screen, role, getattr(name, "pattern", name),
                                                        " ".join(sorted(states)), fault))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("screens", nargs="+", choices=sorted(CONTROLS))
    args = parser.parse_args()

    end = time.monotonic() + args.timeout
    found = ["the program is not on the accessibility bus"]
    while True:
        app = window_access.program(args.pid)
        if app is not None:
            app.clear_cache()
            found = faults(app, args.screens)
            if not found:
                return 0
        if time.monotonic() > end:
            break
        time.sleep(0.5)
    for fault in found:
        print(fault, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
