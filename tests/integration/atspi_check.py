#!/usr/bin/python3
"""Quillmark as a screen reader meets it: walks the real accessibility tree over AT-SPI and uses
the three windows (the main window, the steps window, Reach Spells) and a message box with the
keyboard alone, pressing real keys on the X display (xdotool).

Run by atspi_check.sh, which gives it a private D-Bus session, an X display with a window
manager and a running Quillmark. Every wait is for an event or a state, with a generous deadline.
"""
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

DEADLINE = 60  # seconds; a loaded machine is slow, but not that slow


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, timeout=DEADLINE):
    end = time.monotonic() + timeout
    while True:
        pump()
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            fail("gave up waiting for " + what)
        time.sleep(0.02)


def press(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def role(o):
    return o.getRoleName()


def children(o):
    return [c for c in o if c is not None]


def descendants(o):
    for c in children(o):
        yield c
        yield from descendants(c)


def showing(o):
    return o.getState().contains(pyatspi.STATE_SHOWING)


def find(root, wanted_role, name=None):
    for o in descendants(root):
        if role(o) == wanted_role and (name is None or o.name == name):
            return o
    return None


# What has the keyboard focus, from the focus events; each new focus counts one up.
focus = {"object": None, "count": 0}
descriptions = []


def on_focus(event):
    if event.detail1:
        focus["object"] = event.source
        focus["count"] += 1


def on_description(event):
    descriptions.append(event.source.description)


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
pyatspi.Registry.registerEventListener(on_description, "object:property-change:accessible-description")


def focused():
    o = focus["object"]
    return (role(o), o.name) if o is not None else None


def press_and_wait_focus(*keys):
    count = focus["count"]
    press(*keys)
    wait_for("the focus to move after " + " ".join(keys), lambda: focus["count"] > count)
    # Several focus events may follow one key (a window, then its control): take the last.
    time.sleep(0.2)
    pump()
    return focused()


def tab_walk(steps):
    return [press_and_wait_focus("Tab") for _ in range(steps)]


def tab_to(wanted, limit=20):
    """Tab until the focus is on `wanted` (a role and a name); the stops on the way."""
    walk = []
    while focused() != wanted:
        if len(walk) == limit:
            fail("Tab never reaches %r: %r" % (wanted, walk))
        walk.append(press_and_wait_focus("Tab"))
    return walk


def window(name):
    return wait_for("the window " + name,
                    lambda: next((w for w in children(app) if w.name == name and showing(w)), None))


def gone(name):
    wait_for("the window %s to close" % name,
             lambda: not any(w.name == name and showing(w) for w in children(app)))


def main_has_keyboard():
    """Keys pressed before the main window has the keyboard (at the start, or back after another
    window closed) are lost on a busy machine: this waits until one of its controls has the focus."""
    wait_for("the main window to have the keyboard",
             lambda: any(c.getState().contains(pyatspi.STATE_FOCUSED) for c in children(form)))


def expect(what, got, wanted):
    if got != wanted:
        fail("%s: got %r, wanted %r" % (what, got, wanted))


app = wait_for("Quillmark on the accessibility bus",
               lambda: next((a for a in pyatspi.Registry.getDesktop(0)
                             if a is not None and a.name == "Quillmark"), None))
main = window("Quillmark 1.0")
expect("the main window's role", role(main), "frame")

# ---- The main window: every control named in the player's words, nothing hidden in the tree.
# The window may be on the screen a moment before its controls are on the bus.
form = wait_for("the main window's controls",
                lambda: next((c for c in children(main)
                              if role(c) == "filler" and find(c, "list", "Fire Law spells")), None))
controls = [(role(c), c.name) for c in children(form)]
for wanted in [("label", "Level 0, Magician"), ("label", "Magician"),
               ("radio button", "Fire Law, 1 known, selected"),
               ("radio button", "Earth Law, 1 known"),
               ("radio button", "Elemental Shields, 1 known"), ("radio button", "Ice Law, 1 known"),
               ("label", "Fire Law: 1 known"), ("label", "Fire Law"),
               ("push button", "Research list"), ("list", "Fire Law spells")]:
    if wanted not in controls:
        fail("the main window has no %r: %r" % (wanted, controls))
for r, name in controls:
    if not name and r != "combo box":
        fail("a %s without a name in the main window: %r" % (r, controls))
    if r == "list" and name != "Fire Law spells":
        fail("a list nobody sees is in the tree: %r" % name)
    if name in ("Label1", "List5", "Spells"):
        fail("a placeholder is in the tree: %r" % name)
combo = find(form, "combo box")
if combo is None or not combo.description.startswith("Experience"):
    fail("the experience box is not described: %r" % (combo and combo.description))
research_button = find(form, "push button", "Research list")
if not research_button.getState().contains(pyatspi.STATE_FOCUSABLE):
    fail("the research button cannot take the focus")

# ---- The spell box: a list whose rows say the spell, its level and its state.
spells = find(form, "list", "Fire Law spells")
rows = [c.name for c in children(spells)]
for row in rows:
    if not re.fullmatch(r".+, level \d+, (known|in reach|out of reach)", row):
        fail("a spell row that does not say its state: %r" % row)
expect("the first rows", rows[:3],
       ["Burn, level 1, known", "Fire Arrow 1, level 3, in reach",
        "Fire Arrow 2, level 5, out of reach"])

# ---- A research step is told: the new level and the spell gained.
main_has_keyboard()
press("Return")  # the focus starts on the selected list's button
wait_for("the news of the research step",
         lambda: "Level 1: Fire Law researched, Fire Arrow 1 gained." in descriptions)
wait_for("the new level's name", lambda: find(form, "label", "Level 1, Magician"))
expect("the second row now", [c.name for c in children(spells)][1],
       "Fire Arrow 1, level 3, known")

# ---- The keyboard alone in the main window: Tab goes from the selected list's button (the
# arrow keys choose among the lists) to the research button and the experience box; Space
# presses the research button.
walk = tab_walk(3)
expect("Tab through the main window", walk,
       [("push button", "Research list"), ("combo box", walk[1][1]),
        ("radio button", "Fire Law, 3 known, selected")])
if not walk[1][1].endswith("Exp"):
    fail("the experience box does not say its figure: %r" % walk[1][1])
expect("Down to the next list", press_and_wait_focus("Down"),
       ("radio button", "Earth Law, 1 known, selected"))
expect("Up again", press_and_wait_focus("Up"), ("radio button", "Fire Law, 3 known, selected"))
expect("Tab to the research button", press_and_wait_focus("Tab"),
       ("push button", "Research list"))
press("space")
wait_for("the step pressed with Space",
         lambda: "Level 2: Fire Law researched, Fire Arrow 2 gained." in descriptions)

# ---- The steps window: a named window and table, one Tab stop for the table, F2 changes the
# row's list from any cell, Escape closes it.
press("ctrl+t")
steps = window("Quillmark - Steps")
expect("the steps window's role", role(steps), "frame")
wait_for("the steps table", lambda: find(steps, "table", "Steps, one row per level"))
the_table = ("table", "Steps, one row per level")
tab_to(the_table)
press("Down")  # a row selected: the buttons that act on it come on
press("Up")
reached = [press_and_wait_focus("Tab")[1]] + [name for r, name in tab_to(the_table)[:-1]]
for button in ["Insert Step", "Delete Step", "Move Down"]:
    if button not in reached:
        fail("Tab does not reach %r in the steps window: %r" % (button, reached))
press("Right", "Right", "Right")  # to the experience cell: F2 still changes the list
press("F2")
wait_for("the drop-down of the row's lists", lambda: focused() == ("list", "List of level 1"))
press("Down", "Return")
wait_for("level 1 researching Earth Law",
         lambda: find(form, "radio button", "Earth Law, 3 known"))
tab_to(the_table)
press("Escape")
gone("Quillmark - Steps")
main_has_keyboard()

# ---- Reach Spells: each list one Tab stop, the arrows within it, Space ticks, Escape closes.
main_focus = focus["count"]
press("alt+p", "r")
reach = window("Quillmark - Reach Spells")
wait_for("the focus in Reach Spells", lambda: focus["count"] > main_focus)
if find(reach, "label", "Burn needs level 1") is None:
    fail("the Needs figures are not tied to their spells")
# One stop for each of the Magician's four lists, then the level, Untick All and Close.
walk = tab_to(("push button", "Close"))
lists = [name for r, name in walk if r == "check box"]
if len(lists) > 4:
    fail("Tab through Reach Spells stops at every spell: %r" % walk)
tab_to(("check box", "Burn"))
expect("Down within a list", press_and_wait_focus("Down"), ("check box", "Fire Arrow 1"))
press("space")
wait_for("the tick", lambda: focus["object"].getState().contains(pyatspi.STATE_CHECKED))
press("Escape")
gone("Quillmark - Reach Spells")
main_has_keyboard()

# ---- The Help menu's access key, and a message box a screen reader can read.
press("alt+h", "a")
box = wait_for("the About box",
               lambda: next((w for w in children(app)
                             if role(w) in ("alert", "dialog") and showing(w)), None))
expect("the box's title", box.name, "Quillmark")
if not any(role(o) == "label" and "Quillmark" in o.name for o in descendants(box)):
    fail("the About box's text is not in the tree")
press("Return")
wait_for("the About box to close", lambda: not showing(box))
print("PASS: names, roles, spell states, the news of a step and the keyboard in every window")
