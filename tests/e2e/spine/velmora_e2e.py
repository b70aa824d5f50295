#!/usr/bin/env python3
"""Velmora end to end under an X display with a window manager, driven by real input events.

  velmora_e2e.py VELMORA run       start-up lines, window title and size, a click on the close
                                   box, a picture of the lit level, ESC held ends with code 0
  velmora_e2e.py VELMORA esc-early ESC hit while the level shaders load ends it with code 0

Velmora runs on a screen of its own (a private 560 x 420 Xvfb from scripts/with-display.sh, with
openbox as the window manager):
software GL renders every loading tick, and on a small canvas the whole run stays well under a
minute; no other test's window or window manager shares that screen. The picture grabbed from
the X screen is kept as velmora-e2e-spine.png in the temporary folder.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

TITLE = "Velmora (MaxGUI/OpenB3D)"
TEXTURE_SETS = ["textures/test2", "textures/moss", "textures/moss", "textures/moss",
                "textures/test1", "textures/metal", "textures/basalt", "textures/test1"]


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, timeout=20).stdout


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


class Output:
    """Collects the program's console lines as they arrive."""

    def __init__(self, stream):
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for raw in stream:
            with self.lock:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\r\n"))

    def snapshot(self):
        with self.lock:
            return list(self.lines)

    def wait_for(self, pattern, timeout, start=0):
        """Index of the first line from `start` on that matches, or None after `timeout` s."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            lines = self.snapshot()
            for i in range(start, len(lines)):
                if re.search(pattern, lines[i]):
                    return i
            time.sleep(0.1)
        return None




def start_window_manager():
    if not shutil.which("openbox"):
        fail("no window manager (openbox) to give the window a frame and a close box")
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    for _ in range(100):
        if "_NET_SUPPORTING_WM_CHECK(WINDOW)" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"):
            return wm
        time.sleep(0.1)
    fail("openbox did not start")


def find_window(timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        ids = run("xdotool", "search", "--onlyvisible", "--name", "Velmora").split()
        if ids:
            return ids[0]
        time.sleep(0.2)
    return None


def geometry(wid):
    info = run("xwininfo", "-id", wid)
    get = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
    extents = run("xprop", "-id", wid, "_NET_FRAME_EXTENTS")
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", extents)
    left, right, top, bottom = map(int, m.groups()) if m else (0, 0, 0, 0)
    return {"x": get("Absolute upper-left X"), "y": get("Absolute upper-left Y"),
            "w": get("Width"), "h": get("Height"),
            "left": left, "right": right, "top": top, "bottom": bottom}


def screen_size():
    m = re.search(r"dimensions:\s+(\d+)x(\d+)", run("xdpyinfo"))
    return int(m.group(1)), int(m.group(2))


def press(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), timeout=10)


def screenshot_lines(out):
    return [line for line in out.snapshot() if line.startswith("Screenshot: ")]


def check_startup_lines(out):
    lines = out.snapshot()
    try:
        level = lines.index("Init Level")
        shader = lines.index("Init Shader")
    except ValueError:
        fail("missing Init Level or Init Shader in: %r" % lines[:20])
    sets = [line for line in lines[shader + 1:] if re.fullmatch(r"textures/\w+: [01]", line)]
    if level > shader or [s.rsplit(":", 1)[0] for s in sets[:8]] != TEXTURE_SETS:
        fail("start-up lines out of order: %r" % lines[:20])


def check_picture(path):
    subprocess.run(["import", "-window", "root", path], timeout=30, check=True)
    stats = run("convert", path, "-colorspace", "Gray", "-format", "%[fx:mean] %[fx:standard_deviation]", "info:")
    mean, spread = map(float, stats.split())
    colours = int(run("convert", path, "-format", "%k", "info:").strip())
    print("picture: mean %.3f, spread %.3f, %d colours" % (mean, spread, colours), flush=True)
    if mean < 0.02 or spread < 0.02 or colours < 500:
        fail("the screen shows no lit level (blank or black picture), see " + path)


def scenario_run(velmora, proc, out):
    wid = find_window(30)
    if not wid:
        fail("no window named Velmora")
    name = run("xdotool", "getwindowname", wid).strip()
    if name != TITLE:
        fail("window title %r" % name)

    texture_set_lines = lambda: [l for l in out.snapshot() if re.fullmatch(r"textures/\w+: [01]", l)]
    if not wait_until(lambda: len(texture_set_lines()) >= 8, 90):
        fail("fewer than eight texture-set lines: %r" % out.snapshot()[:20])
    check_startup_lines(out)

    sw, sh = screen_size()
    want_w = int(f32(f32(float(sw)) * f32(0.98)))
    want_h = int(f32(f32(float(sh)) * f32(0.95)))
    g = geometry(wid)
    outer_w = g["w"] + g["left"] + g["right"]
    outer_h = g["h"] + g["top"] + g["bottom"]
    print("window: client %dx%d at (%d, %d), frame %r, outer %dx%d (want %dx%d)" % (
        g["w"], g["h"], g["x"], g["y"], (g["left"], g["right"], g["top"], g["bottom"]),
        outer_w, outer_h, want_w, want_h), flush=True)
    if g["top"] == 0:
        fail("the window has no frame from the window manager")
    if abs(outer_w - want_w) > 1 or abs(outer_h - want_h) > 1:
        fail("window outer size %dx%d, want %dx%d" % (outer_w, outer_h, want_w, want_h))

    # The main loop takes screenshots on BACKSPACE: its line proves that the loop runs.
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], timeout=10)
    deadline = time.time() + 60
    while not screenshot_lines(out) and time.time() < deadline and proc.poll() is None:
        press("BackSpace")
        time.sleep(1.0)
    if not screenshot_lines(out):
        fail("the main loop never ran (no screenshot line)")
    time.sleep(4)                                    # the loading effect fades out

    # The close box sits at the right end of the title bar; Alt+F4 asks the same.
    frame_x = g["x"] - g["left"]
    frame_right = frame_x + outer_w
    subprocess.run(["xdotool", "mousemove", str(frame_right - g["right"] - 10),
                    str(g["y"] - g["top"] // 2), "click", "1"], timeout=10)
    time.sleep(1.5)
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], timeout=10)
    press("alt+F4")
    time.sleep(1.5)
    if proc.poll() is not None:
        fail("Velmora ended after the window was asked to close (code %s)" % proc.returncode)
    if not find_window(2):
        fail("the window went away after the close request")
    before = len(screenshot_lines(out))
    press("BackSpace")
    if not wait_until(lambda: len(screenshot_lines(out)) > before, 15):
        fail("Velmora stopped running after the close request")

    check_picture(os.path.join(tempfile.gettempdir(), "velmora-e2e-spine.png"))

    subprocess.run(["xdotool", "windowactivate", "--sync", wid], timeout=10)
    subprocess.run(["xdotool", "keydown", "Escape"], timeout=10)
    try:
        code = proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        fail("ESC held did not end Velmora")
    finally:
        subprocess.run(["xdotool", "keyup", "Escape"], timeout=10)
    if code != 0:
        fail("exit code %d on ESC" % code)


def scenario_esc_early(velmora, proc, out):
    if out.wait_for(r"^Init Shader$", 60) is None:
        fail("no Init Shader line")
    wid = find_window(5)
    if wid:
        subprocess.run(["xdotool", "windowactivate", "--sync", wid], timeout=10)
    press("Escape")
    try:
        code = proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        fail("ESC during loading did not end Velmora")
    if code != 0:
        fail("exit code %d on ESC during loading" % code)
    if "Loading Cave" in out.snapshot():
        fail("loading went on after ESC")


def wait_until(condition, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.2)
    return False


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("run", "esc-early"):
        fail("usage: velmora_e2e.py VELMORA run|esc-early")
    velmora, scenario = sys.argv[1], sys.argv[2]
    wm = None
    proc = None
    try:
        wm = start_window_manager()
        proc = subprocess.Popen([velmora], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        out = Output(proc.stdout)
        (scenario_run if scenario == "run" else scenario_esc_early)(velmora, proc, out)
        print("PASS", flush=True)
    finally:
        for p in (proc, wm):
            if p and p.poll() is None:
                p.kill()
                p.wait()
        if proc:
            # The screenshots that proved the main loop ran are not worth keeping.
            for shot in screenshot_lines(out):
                path = os.path.join(os.path.dirname(os.path.abspath(velmora)), shot[len("Screenshot: "):])
                if os.path.isfile(path):
                    os.remove(path)


if __name__ == "__main__":
    main()
