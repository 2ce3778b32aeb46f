#!/usr/bin/env python3
"""Runs one real-display flow: the tool under Xvfb, driven with real key and mouse events.

Every wait polls for what the user would see (a window appearing, taking the focus, going
away, a file written) with a generous deadline, so a loaded machine only makes a flow slower.
Exit 77 (skipped) when Xvfb or xdotool is missing, saying so.
"""

import argparse
import importlib.util
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SKIP = 77
DEADLINE = 40.0  # seconds any one wait may take before the flow fails
POLL = 0.05


class FlowFailure(AssertionError):
    pass


class FlowSkipped(Exception):
    """Something the flow needs beside the repository is absent; the message says what."""


def wait_until(what, probe, deadline=DEADLINE):
    """Polls probe() until it returns something true; fails naming what was awaited."""
    end = time.monotonic() + deadline
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise FlowFailure(f"waited {deadline:.0f} s in vain for {what}")
        time.sleep(POLL)


class Display:
    """An Xvfb server on a display number of its own.

    The number is drawn at random from a high range rather than taken as the lowest free one
    (as -displayfd does): a server that is just ending removes its socket by name, and would
    remove the socket of a new server that took over its number. -noreset: the server would
    otherwise start over whenever its last client leaves (a probe, an xdotool call) and refuse
    the tool's connection meanwhile."""

    def __init__(self):
        for _ in range(20):
            number = random.randrange(200, 30000)
            if os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            self.name = f":{number}"
            self.process = subprocess.Popen(
                ["Xvfb", self.name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            env = dict(os.environ, DISPLAY=self.name)
            end = time.monotonic() + DEADLINE
            while self.process.poll() is None and time.monotonic() < end:
                probe = subprocess.run(["xdotool", "getdisplaygeometry"], env=env, capture_output=True, timeout=30)
                if probe.returncode == 0:
                    return
                time.sleep(POLL)
            self.close()  # the number was taken meanwhile, or the server would not start
        raise FlowFailure("Xvfb did not start")

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Tool:
    """The tool of one variant, started on a display with its program directory in `home`."""

    def __init__(self, flow):
        self.flow = flow
        self.env = dict(os.environ, DISPLAY=flow.display.name, QT_QPA_PLATFORM="xcb", MOSAICOR_HOME=str(flow.home))
        for name in ("QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR", "QT_FONT_DPI", "XDG_CURRENT_DESKTOP"):
            self.env.pop(name, None)
        self.process = None

    def xdotool(self, *args):
        done = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True, timeout=30)
        return done.stdout.strip() if done.returncode == 0 else ""

    def start(self, variant, window, *options):
        self.start_program([self.flow.programs / f"mosaicor_variant_{variant}", "--window", window, *options])

    def start_program(self, command):
        self.process = subprocess.Popen([str(part) for part in command], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=self.flow.log)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def alive(self):
        if self.process.poll() is not None:
            raise FlowFailure(f"the tool ended with status {self.process.returncode}")
        return True

    def windows(self, title):
        self.alive()
        found = self.xdotool("search", "--onlyvisible", "--name", f"^{title}$")
        return [int(w) for w in found.split()]

    def focused(self):
        text = self.xdotool("getwindowfocus", "-f")
        return int(text) if text.isdigit() else 0

    def window(self, title, besides=()):
        """Waits for a shown window of this title that is none of `besides`, and for its focus."""
        wid = wait_until(f'a window "{title}"',
                         lambda: next((w for w in self.windows(title) if w not in besides), 0))
        wait_until(f'the focus in "{title}"', lambda: self.focused() == wid)
        return wid

    def gone(self, wid, what="the window to close"):
        wait_until(what, lambda: wid not in self.windows_all())

    def windows_all(self):
        self.alive()
        found = self.xdotool("search", "--onlyvisible", "--name", ".*")
        return [int(w) for w in found.split()]

    def geometry(self, wid):
        out = self.xdotool("getwindowgeometry", "--shell", wid)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        if not {"X", "Y", "WIDTH", "HEIGHT"} <= values.keys():
            raise FlowFailure(f"window {wid} is gone")
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def keys(self, *keys):
        self.alive()
        self.xdotool("key", "--delay", 40, *keys)

    def type(self, text):
        self.alive()
        self.xdotool("type", "--delay", 40, "--", text)

    def click(self, wid, x, y):
        """A left click at (x, y) inside the window, counted from its top-left corner."""
        self.alive()
        left, top, _, _ = self.geometry(wid)
        # The server takes the move before the click; waiting for the move (--sync) would
        # wait forever when the pointer is already there.
        self.xdotool("mousemove", left + x, top + y, "click", 1)

    def click_from_bottom_right(self, wid, dx, dy):
        _, _, width, height = self.geometry(wid)
        self.click(wid, width - dx, height - dy)

    def message(self, title, owner):
        """Waits for a message box over `owner` (boxes carry their window's caption)."""
        return self.window(title, besides=(owner,))

    def dismiss_with_enter(self, box, owner):
        self.keys("Return")
        self.gone(box, "the message box to close")
        wait_until("the focus back in its window", lambda: self.focused() == owner)

    def dismiss_with_mouse(self, box, owner):
        # The one button of a message box sits at its bottom right corner.
        self.click_from_bottom_right(box, 52, 24)
        self.gone(box, "the message box to close")
        wait_until("the focus back in its window", lambda: self.focused() == owner)

    def ok_through_refusals(self, window, title, corrections, what):
        """Presses a table window's OK until it takes the table: the first refusal's box is
        dismissed with Enter, the second with the mouse, and each time the next correction is
        typed into the refused cell, which the window selects."""
        for dismiss, correction in zip((self.dismiss_with_enter, self.dismiss_with_mouse), corrections):
            self.click_from_bottom_right(window, 151, 22)  # OK
            dismiss(self.message(title, window), window)
            self.type(correction)
            self.keys("Return")
        self.click_from_bottom_right(window, 151, 22)
        self.gone(window, f"the {what} window to close at OK")


class Flow:
    """What a flow module's run(flow) gets: a display, a program directory and its project."""

    def __init__(self, programs, sim, cli, shared, display, home, log):
        self.programs = programs
        self.shared = shared  # the shared test data (the M-Bus telegram corpus), or None
        self.sim = sim
        self.cli = cli
        self.display = display
        self.home = home
        self.log = log
        self.project = home / "PROJECTS" / "P"
        (self.project / "bin").mkdir(parents=True)
        (home / "Mosaicor.xml").write_text(
            "<Conf_Settings><lastproj><projectname>P</projectname></lastproj></Conf_Settings>")
        self.tool = Tool(self)

    def write(self, name, text):
        (self.project / name).write_text(text)

    def read(self, name):
        path = self.project / name
        return path.read_text() if path.exists() else None

    def expect(self, condition, text):
        if not condition:
            raise FlowFailure(text)

    def expect_equal(self, actual, expected, what):
        if actual != expected:
            raise FlowFailure(f"{what}: got {actual!r}, expected {expected!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("flow", type=Path)
    parser.add_argument("--programs", type=Path, required=True)
    parser.add_argument("--sim", type=Path)
    parser.add_argument("--cli", type=Path)
    parser.add_argument("--shared", type=Path)
    args = parser.parse_args()

    missing = [tool for tool in ("Xvfb", "xdotool") if not shutil.which(tool)]
    if missing:
        print(f"SKIPPED: {' and '.join(missing)} not installed (bash scripts/setup installs them); "
              f"the real-display flow {args.flow.stem} did not run")
        return SKIP

    # Flows import this module by name: they get this very one, whose failures main() knows.
    sys.modules.setdefault("run_flow", sys.modules[__name__])
    spec = importlib.util.spec_from_file_location(args.flow.stem, args.flow)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)

    display = Display()
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="mosaicor-display-") as home, \
            open(Path(home) / "tool.log", "w+") as log:
        flow = Flow(args.programs, args.sim, args.cli, args.shared, display, Path(home), log)
        try:
            module.run(flow)
        except FlowSkipped as skipped:
            print(f"SKIPPED: {skipped}; the real-display flow {args.flow.stem} did not run")
            return SKIP
        except FlowFailure as failure:
            log.seek(0)
            print(f"FAILED {args.flow.stem}: {failure}\n{log.read()}", file=sys.stderr)
            return 1
        finally:
            flow.tool.stop()
            display.close()
    print(f"passed {args.flow.stem} in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
