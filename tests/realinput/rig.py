# SPDX-License-Identifier: MIT
"""The real-input rig: the real `sorvane` on a virtual X display, driven only through the X
server (XTest events sent by xdotool, as a person's mouse and keyboard send them), read from
outside: the accessibility tree (AT-SPI), the files the window writes, the stand-in Data
Analysis's log of the macros it ran, and screenshots.

A `Session` is one process's D-Bus session bus with its accessibility bus (AT-SPI keeps one
connection per process).  A `Rig` is one scenario: its own X display, TMP, runtime folder,
settings folder and copy of the demo set, its own stand-in Data Analysis and window.
"""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

BUILD_DIR = Path(os.environ.get("SORVANE_BUILD_DIR", Path(__file__).resolve().parents[2] / "build"))
SORVANE = BUILD_DIR / "app" / "gui" / "sorvane"
STANDIN = BUILD_DIR / "tools" / "sorvane-standin-da"
CLI = BUILD_DIR / "app" / "sorvane-cli"
DEMO = Path(os.environ.get("SORVANE_REALINPUT_DEMO", BUILD_DIR / "realinput" / "demo"))


class RigError(AssertionError):
    """A scenario could not be set up or the window failed (crashed, stopped answering)."""


# Every wait may take this many times longer than it says (SORVANE_REALINPUT_PATIENCE): a wait
# ends as soon as its condition holds, so patience costs nothing on a quiet machine and keeps a
# loaded one (builds beside the tests) from failing a scenario that was only slow.
PATIENCE = float(os.environ.get("SORVANE_REALINPUT_PATIENCE", "2"))


def wait_until(condition, seconds, what, interval=0.05):
    """Polls `condition` until it returns a true value (returned) or `seconds` times PATIENCE
    pass (RigError)."""
    seconds *= PATIENCE
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise RigError("timed out after %.1f s waiting for %s" % (seconds, what))
        time.sleep(interval)


def ensure_demo():
    """The demo set the scenarios copy: generated into the build folder, again whenever the CLI
    that generates it was rebuilt (its runs may have changed)."""
    stamp = DEMO / "generated-by"
    made_by = "%s %d" % (CLI, CLI.stat().st_mtime_ns)
    if not stamp.exists() or stamp.read_text() != made_by:
        tmp = DEMO.with_name(DEMO.name + ".tmp")
        shutil.rmtree(tmp, ignore_errors=True)
        subprocess.run([str(CLI), "demo", str(tmp)], check=True, stdout=subprocess.DEVNULL)
        (tmp / "generated-by").write_text(made_by)
        shutil.rmtree(DEMO, ignore_errors=True)
        tmp.rename(DEMO)
    return DEMO


class Session:
    """The D-Bus session bus and the AT-SPI bus of this test process."""

    _current = None

    @classmethod
    def get(cls):
        if cls._current is None:
            cls._current = Session()
        return cls._current

    def __init__(self):
        # The accessibility bus launcher puts its socket under XDG_RUNTIME_DIR (else in the home
        # folder's cache, shared by every test process of the user: a second one would take the
        # path over and the windows of this one would register on that bus).
        self.runtime = tempfile.mkdtemp(prefix="svreal-bus-")
        os.environ["XDG_RUNTIME_DIR"] = self.runtime
        self.dbus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1", "--nopidfile"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.dbus.stdout.readline().strip()
        if not self.address:
            raise RigError("dbus-daemon gave no address")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        import atexit
        atexit.register(self.close)

    def close(self):
        if self.dbus.poll() is None:
            self.dbus.terminate()
            try:
                self.dbus.wait(5)
            except subprocess.TimeoutExpired:
                self.dbus.kill()
        shutil.rmtree(self.runtime, ignore_errors=True)


class Rig:
    """One scenario: a display, the stand-in Data Analysis and the window on a copy of the demo
    set.  `start()` returns once the data grid shows the data set."""

    def __init__(self, size=(1600, 1000), demo_subset=None, open_path="data", settings=None,
                 standin_delay_ms=0, env=None):
        self.session = Session.get()
        self.size = size
        self.root = Path(tempfile.mkdtemp(prefix="svreal-"))
        self.tmp = self.root / "tmp"
        self.runtime = self.root / "run"
        self.settings = self.root / "settings"
        self.data_root = self.root / "demo"
        for folder in (self.tmp, self.runtime):
            folder.mkdir(mode=0o700)
        demo = ensure_demo()
        shutil.copytree(demo, self.data_root, symlinks=True)
        shutil.copytree(demo / "settings", self.settings)
        if settings:
            for name, text in settings.items():
                (self.settings / name).write_text(text)
        self.data = self.data_root / "data"
        self.method = self.data_root / "VOCPAH.M"
        self.open_path = self.data_root / open_path if open_path else None
        self.service = "SVRI%d" % os.getpid() + re.sub(r"\W", "", self.root.name)[-6:]
        self.standin_delay_ms = standin_delay_ms
        self.extra_env = env or {}
        self.xvfb = self.standin = self.window = None
        self._listener = None
        self._popups = []
        self.window_id = None
        self.actions = []  # what was sent, for the failure report
        self._app = None

    # ---- start and stop -------------------------------------------------------------------
    def env(self):
        env = dict(os.environ)
        env.update({
            "DISPLAY": self.display,
            "TMP": str(self.tmp),
            "TMPDIR": str(self.tmp),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "SORVANE_SETTINGS_DIR": str(self.settings),
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
        })
        env.pop("WAYLAND_DISPLAY", None)
        env.update(self.extra_env)
        return env

    def start(self):
        w, h = self.size
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (w, h),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise RigError("Xvfb gave no display number")
        self.display = ":" + number
        env = self.env()
        args = [str(STANDIN), self.service, "--title", "Data Analysis " + self.service,
                "--log", str(self.standin_log_path)]
        if self.standin_delay_ms:
            args += ["--delay-ms", str(self.standin_delay_ms)]
        self.standin = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        wait_until(lambda: any(self.runtime.glob("**/*.win")) or self.standin.poll() is not None,
                   20, "the stand-in's window")
        # Listening starts before the window does: the window asks which events are listened
        # to when its accessibility bridge comes up, so none of its popups goes unannounced.
        self._listen()
        args = [str(SORVANE), self.service, "--method", str(self.method)]
        if self.open_path:
            args += ["--open", str(self.open_path)]
        self.window_log = open(self.root / "window.err", "w")
        self.window = subprocess.Popen(args, env=env, stdout=self.window_log,
                                       stderr=subprocess.STDOUT)
        self.window_id = wait_until(self._find_window, 30, "the main window")
        self.xdo("windowmove", self.window_id, 0, 0)
        self.xdo("windowsize", "--sync", self.window_id, w, h)
        if self.open_path:
            wait_until(lambda: self.exists("table", "Data grid", showing=False) and
                       self.table("Data grid").get_nRows() > 3, 90,
                       "the data grid to show the data set")
        # The start-up loads the method in Data Analysis behind the modal runner window.
        self.wait_standin(r"^ACK", 60)
        wait_until(lambda: not self.modal_windows(), 30, "the runner window to close")
        self.settle()
        self.keep_focus()
        return self

    def keep_focus(self):
        """Does what a window manager does when a window closes: the keyboard focus, which X
        hands back to no window at all, goes to the main window again.  Only then: when one of
        the program's windows has the focus, it stays there."""
        result = subprocess.run(["xdotool", "getwindowfocus"], env=self.env(),
                                capture_output=True, text=True, timeout=30)
        focus = result.stdout.strip()
        if result.returncode != 0 or focus in ("", "0", "1") or not self._ours(focus):
            self.xdo("windowfocus", "--sync", self.window_id)

    def _ours(self, window):
        result = subprocess.run(["xdotool", "getwindowpid", window], env=self.env(),
                                capture_output=True, text=True, timeout=30)
        return result.returncode == 0 and result.stdout.strip() == str(self.window.pid)

    def modal_windows(self):
        """The names of the dialogs and alerts of the window that are showing."""
        app = self.app()
        shown = []
        for i in range(app.childCount if app is not None else 0):
            child = app.getChildAtIndex(i)
            if child is not None and child.getRoleName() in ("dialog", "alert") and \
                    _showing(child):
                shown.append(child.name)
        return shown

    def _find_window(self):
        self.check_alive()
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Sorvane - "],
                             env=self.env(), capture_output=True, text=True).stdout.split()
        return out[0] if out else None

    @property
    def standin_log_path(self):
        return self.tmp / "standin.log"

    def check_alive(self):
        """Fails the scenario when the window has ended (a crash, an abort)."""
        if self.window is not None and self.window.poll() is not None:
            code = self.window.returncode
            how = ("killed by signal %s" % signal.Signals(-code).name) if code < 0 else \
                "exit code %d" % code
            raise RigError("the window ended (%s); last actions: %s\n%s" %
                           (how, self.actions[-12:], self.window_output()[-3000:]))

    def window_output(self):
        try:
            return (self.root / "window.err").read_text(errors="replace")
        except OSError:
            return ""

    def close_window(self, seconds=20):
        """Closes the window as a window manager does (WM_DELETE_WINDOW); returns its exit code."""
        self.request_close()
        return self.wait_exit(seconds)

    def wait_exit(self, seconds):
        """The window's exit code, once it has ended (RigError after `seconds` times PATIENCE)."""
        seconds *= PATIENCE
        try:
            return self.window.wait(seconds)
        except subprocess.TimeoutExpired:
            raise RigError("the window did not close within %d s; last actions: %s\n%s"
                           % (seconds, self.actions[-6:], self.window_output()[-2000:]))

    def request_close(self):
        """Asks the window to close as a window manager does (WM_DELETE_WINDOW), and returns."""
        from Xlib import X, display as xdisplay
        from Xlib.protocol import event
        d = xdisplay.Display(self.display)
        win = d.create_resource_object("window", int(self.window_id))
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        ev = event.ClientMessage(window=win, client_type=protocols,
                                 data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        win.send_event(ev, event_mask=X.NoEventMask)
        d.sync()  # a round trip: the server has handled the request before the connection ends
        d.close()
        self.actions.append("WM_DELETE_WINDOW")

    def stop(self):
        for p in (self.window, self.standin):
            if p is not None and p.poll() is None:
                p.kill()
                p.wait(10)
        if self.xvfb is not None and self.xvfb.poll() is None:
            self.xvfb.terminate()
            self.xvfb.wait(10)
        self._unlisten()
        if getattr(self, "window_log", None):
            self.window_log.close()
        if os.environ.get("SORVANE_REALINPUT_KEEP"):
            print("scenario files kept in", self.root)
        else:
            shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self.stop()
            raise

    def __exit__(self, *exc):
        self.stop()

    # ---- input (XTest through xdotool) ----------------------------------------------------
    def xdo(self, *args):
        self.actions.append(" ".join(str(a) for a in args))
        result = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env(),
                                capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise RigError("xdotool %s failed: %s" % (args, result.stderr.strip()))
        return result.stdout

    def move(self, x, y):
        self.xdo("mousemove", "--sync", int(x), int(y))

    def click(self, x, y, button=1, mods=(), repeat=1):
        """A real click (or double click with repeat=2) at screen point (x, y), with modifier keys
        ("ctrl", "shift") held down around it."""
        self.move(x, y)
        for m in mods:
            self.xdo("keydown", m)
        self.xdo("click", "--repeat", repeat, "--delay", 60, button)
        for m in reversed(mods):
            self.xdo("keyup", m)
        self.settle()

    def click_cell(self, cell, button=1, mods=(), repeat=1):
        x, y = cell_center(cell)
        self.click(x, y, button, mods, repeat)

    def drag(self, start, end, button=1, mods=()):
        self.move(*start)
        for m in mods:
            self.xdo("keydown", m)
        self.xdo("mousedown", button)
        steps = 6
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i / steps,
                      start[1] + (end[1] - start[1]) * i / steps)
        self.xdo("mouseup", button)
        for m in reversed(mods):
            self.xdo("keyup", m)
        self.settle()

    def key(self, *keys):
        """Presses the keys one after the other ("Menu", "shift+F10", "ctrl+c", "Return")."""
        self.keep_focus()
        self.xdo("key", "--delay", 40, *keys)
        self.settle()

    def type(self, text):
        self.keep_focus()
        self.xdo("type", "--delay", 40, text)
        self.settle()

    def wheel(self, x, y, clicks, horizontal=False):
        """Turns the wheel `clicks` notches at (x, y): positive down (or right), negative up."""
        self.move(x, y)
        button = (7 if clicks > 0 else 6) if horizontal else (5 if clicks > 0 else 4)
        self.xdo("click", "--repeat", abs(clicks), "--delay", 30, button)
        self.settle()

    def settle(self, seconds=0.25):
        """Lets the window handle what was sent; fails when it has ended.  A question on the
        accessibility bus, which the window answers from its event loop, makes sure the loop has
        come round after the input (on a loaded machine a sleep alone may not)."""
        time.sleep(seconds)
        self.pump()
        self.check_alive()
        self.ping()

    def ping(self):
        """Waits for the window's event loop to answer once."""
        try:
            app = self.app()
            if app is not None:
                app.childCount
        except Exception:
            pass

    # ---- reading from outside -------------------------------------------------------------
    def app(self):
        import pyatspi
        if self._app is not None:
            try:
                if self._app.name == "Sorvane" and self._app.get_process_id() == self.window.pid:
                    return self._app
            except Exception:
                pass
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.window.pid:
                    from gi.repository import Atspi
                    Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)
                    self._app = app
                    return app
            except Exception:
                continue
        return None

    def find(self, role=None, name=None, showing=True, root=None, timeout=10):
        """The first accessible object with that role name ("table", "menu item", ...) and name
        (a string or a compiled pattern), searched depth first; waits up to `timeout`."""
        def look():
            self.check_alive()
            top = root or self.app()
            return _search(top, role, name, showing) if top is not None else None
        return wait_until(look, timeout, "%s %r" % (role, name))

    def find_all(self, role=None, name=None, showing=True, root=None):
        top = root or self.app()
        found = []
        _search(top, role, name, showing, found)
        return found

    def exists(self, role=None, name=None, showing=True):
        top = self.app()
        return top is not None and _search(top, role, name, showing) is not None

    def table(self, name):
        """The table interface of the grid `name`, shown or on a page in the background."""
        return self.find("table", name, showing=False).queryTable()

    def cell(self, table_name, row, column):
        return self.table(table_name).getAccessibleAt(row, column)

    def cell_text(self, table_name, row, column):
        return self.cell(table_name, row, column).name

    # Popup menus are not children of the application on the accessibility bus (only its
    # windows are): they are found through the event that tells they are showing.
    def _listen(self):
        import pyatspi
        self._popups = []

        def showing(event):
            try:
                if event.source.getRoleName() in ("popup menu", "menu") and event.detail1:
                    self._popups.append(event.source)
            except Exception:
                pass
        self._listener = showing
        pyatspi.Registry.registerEventListener(showing, "object:state-changed:showing")
        # The registration reaches the registry (and through it a running window) a moment
        # later; a popup shown before that would go unannounced.
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            self.pump()
            time.sleep(0.05)

    def _unlisten(self):
        import pyatspi
        if getattr(self, "_listener", None) is not None:
            pyatspi.Registry.deregisterEventListener(self._listener,
                                                     "object:state-changed:showing")
            self._listener = None

    def pump(self):
        """Delivers the accessibility events that have arrived."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def shown_menus(self):
        """The popup menus showing now, newest first."""
        self.pump()
        shown, seen = [], set()
        for menu in reversed(self._popups):
            key = id(menu)
            if key not in seen and _showing(menu):
                seen.add(key)
                shown.append(menu)
        return shown

    def menu_item_objects(self):
        items = []
        for menu in self.shown_menus()[:1]:
            for i in range(menu.childCount):
                child = menu.getChildAtIndex(i)
                if child is not None and child.getRoleName() in ("menu item", "check menu item"):
                    items.append(child)
        return items

    def menu_items(self):
        """The captions of the items of the menu that is showing (empty when none shows)."""
        return [item.name for item in self.menu_item_objects()]

    def menu_showing(self):
        return bool(self.shown_menus())

    def choose_menu_item(self, caption):
        """Clicks the item `caption` of the menu that is showing, with the mouse."""
        try:
            item = wait_until(lambda: next((i for i in self.menu_item_objects()
                                            if i.name == caption), None),
                              5, "the menu item %r" % caption)
        except RigError as e:
            raise RigError("%s; menu items seen: %s; windows on the display: %s; last actions: %s"
                           % (e, self.menu_items(), self.visible_windows(), self.actions[-6:]))
        self.click(*cell_center(item))

    def visible_windows(self):
        """The mapped windows of the display, as (name, geometry) - for failure reports."""
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""],
                             env=self.env(), capture_output=True, text=True,
                             timeout=30).stdout.split()
        shown = []
        for wid in ids[:20]:
            info = subprocess.run(["xdotool", "getwindowname", wid, "getwindowgeometry", wid],
                                  env=self.env(), capture_output=True, text=True, timeout=30)
            shown.append(" ".join(info.stdout.split()))
        return shown

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", str(path)],
                       check=True, timeout=30)
        return path

    def standin_log(self):
        try:
            return self.standin_log_path.read_text(errors="replace")
        except OSError:
            return ""

    def wait_standin(self, pattern, seconds=30):
        """Waits until the stand-in's log has a line matching `pattern`; returns the match."""
        rx = re.compile(pattern, re.M)
        try:
            return wait_until(lambda: (self.check_alive(), rx.search(self.standin_log()))[1],
                              seconds, "the stand-in to log %r" % pattern)
        except RigError as e:
            raise RigError("%s; dialogs shown: %s; the window's log ends:\n%s\nlast actions: %s"
                           % (e, self.modal_windows(), self.window_log_tail(), self.actions[-8:]))

    def window_log_tail(self, lines=8):
        """The last lines of the window's Log page."""
        try:
            text = self.find("text", "Log", showing=False, timeout=2).queryText().getText(0, -1)
            return "\n".join(text.splitlines()[-lines:])
        except Exception as e:
            return "(not readable: %s)" % e

    def log_lines(self):
        """The Log page's text, read through accessibility."""
        return self.find(None, "Log").queryText().getText(0, -1)


def _role(name):
    import pyatspi
    return {"menu": pyatspi.ROLE_MENU, "menu item": pyatspi.ROLE_MENU_ITEM,
            "check menu item": pyatspi.ROLE_CHECK_MENU_ITEM,
            "menu bar": pyatspi.ROLE_MENU_BAR}[name]


def _showing(acc):
    import pyatspi
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def _matches(acc, role, name, showing):
    try:
        if role is not None and acc.getRoleName() != role:
            return False
        if name is not None:
            n = acc.name or ""
            if hasattr(name, "search") and not name.search(n):
                return False
            if isinstance(name, str) and n != name:
                return False
        return not showing or _showing(acc)
    except Exception:
        return False


def _search(acc, role, name, showing, found=None, depth=0):
    if acc is None or depth > 40:
        return None
    if _matches(acc, role, name, showing):
        if found is None:
            return acc
        found.append(acc)
    try:
        if acc.getRoleName() == "table" and depth > 0:
            return None  # cells are read through the table interface, never walked
        count = acc.childCount
    except Exception:
        return None
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        hit = _search(child, role, name, showing, found, depth + 1)
        if hit is not None and found is None:
            return hit
    return None


def extents(acc):
    """(x, y, width, height) of an accessible object on the screen."""
    import pyatspi
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def cell_center(acc):
    x, y, w, h = extents(acc)
    return x + w // 2, y + h // 2
