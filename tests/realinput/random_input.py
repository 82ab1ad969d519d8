#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Seeded random real input: the real window on the demo set, the stand-in Data Analysis running,
gets random clicks (left, right, middle, double), drags, wheel turns and keys anywhere in the
window for a bounded time.  A crash, an abort or a window that stops answering fails the run and
prints the seed and the last actions, so that it can be replayed:

    tests/realinput/random_input.py --seed 7 --seconds 60

Modal windows that the input opens (message boxes, dialogs, the print dialog) are closed again
with Escape when they stay up, so that the run keeps reaching the main window; a window that
stays blocked (no answer on the accessibility bus and no reaction to Escape) fails the run.
"""
import argparse
import random
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import rig  # noqa: E402

KEYS = ["Menu", "shift+F10", "F2", "F5", "Return", "Escape", "Escape", "ctrl+Left", "ctrl+Right",
        "ctrl+Up", "ctrl+Down", "a", "b", "c", "m", "p", "z", "1", "ctrl+c", "Delete", "Tab",
        "shift+Tab", "Up", "Down", "Left", "Right", "shift+Down", "shift+Right", "Home", "End",
        "ctrl+Home", "ctrl+End", "Page_Down", "Page_Up", "space", "BackSpace", "ctrl+a"]
# Keys that would leave the window or start work outside it are not sent: printing (ctrl+p),
# the file manager (ctrl+e), closing (alt+F4) and the desktop's own shortcuts.


def answers(r, seconds=15):
    """True when the window still answers on the accessibility bus (its event loop runs)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        r.check_alive()
        try:
            app = r.app()
            if app is not None and app.childCount >= 0:
                return True
        except Exception:
            pass
        time.sleep(0.2)
    return False


def run(seed, seconds, size=(1280, 900)):
    rnd = random.Random(seed)
    with rig.Rig(size=size) as r:
        w, h = size
        end = time.monotonic() + seconds
        steps = 0
        while time.monotonic() < end:
            steps += 1
            x, y = rnd.randrange(2, w - 2), rnd.randrange(2, h - 2)
            kind = rnd.random()
            try:
                if kind < 0.30:
                    r.xdo("mousemove", x, y, "click", 1)
                elif kind < 0.42:
                    r.xdo("mousemove", x, y, "click", 3)
                elif kind < 0.46:
                    r.xdo("mousemove", x, y, "click", 2)
                elif kind < 0.56:
                    r.xdo("mousemove", x, y, "click", "--repeat", 2, "--delay", 60, 1)
                elif kind < 0.62:
                    x2, y2 = rnd.randrange(2, w - 2), rnd.randrange(2, h - 2)
                    r.xdo("mousemove", x, y, "mousedown", 1, "mousemove", x2, y2, "mouseup", 1)
                elif kind < 0.68:
                    r.xdo("mousemove", x, y, "click", "--repeat", rnd.randrange(1, 8),
                          rnd.choice([4, 5, 6, 7]))
                elif kind < 0.72:
                    mod = rnd.choice(["ctrl", "shift"])
                    r.xdo("mousemove", x, y, "keydown", mod, "click", 1, "keyup", mod)
                else:
                    r.keep_focus()  # as a window manager gives it back after a dialog closed
                    r.xdo("key", rnd.choice(KEYS))
            except rig.RigError:
                r.check_alive()
                raise
            time.sleep(rnd.choice([0.02, 0.05, 0.1, 0.3]))
            r.check_alive()
            if steps % 25 == 0 and not answers(r, 3):
                # A modal window may hold the input: Escape closes menus, message boxes and
                # dialogs (the runner window's Escape is its Abort).
                r.xdo("key", "Escape", "Escape")
                if not answers(r, 20):
                    raise rig.RigError("the window stopped answering; last actions: %s" %
                                       r.actions[-15:])
        if not answers(r, 20):
            raise rig.RigError("the window stopped answering; last actions: %s" % r.actions[-15:])
        return steps


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seed", type=int, action="append", required=True,
                        help="seed of the random input (repeat for several runs)")
    parser.add_argument("--seconds", type=float, default=60, help="length of each run")
    args = parser.parse_args()
    failed = 0
    for seed in args.seed:
        start = time.monotonic()
        try:
            steps = run(seed, args.seconds)
            print("seed %d: %d actions in %.0f s, the window answered throughout" %
                  (seed, steps, time.monotonic() - start), flush=True)
        except Exception as e:  # a failure of the window or of the rig: report the seed
            failed += 1
            print("seed %d FAILED after %.0f s: %s" % (seed, time.monotonic() - start, e),
                  flush=True)
    print("%d passed, %d failed" % (len(args.seed) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
