#!/usr/bin/env python3
"""Velmora end to end with real events: the population's console lines in order, the lit scene,
every key and mouse button changing what it should, a screenshot file, mouse look, walking and
ESC. Usage: scene_e2e.py <path to Velmora>"""
import glob
import os
import re
import struct
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from velmora_driver import Screen, Velmora, difference, mask_changes  # noqa: E402

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


# --- expected console lines ---------------------------------------------------------------

def texs_names(path):
    """Texture file names of a B3D file's TEXS chunk, in order."""
    data = open(path, "rb").read()
    end = 8 + struct.unpack_from("<i", data, 4)[0]
    pos = 12  # past the header and the version
    while pos + 8 <= end:
        tag, size = data[pos:pos + 4], struct.unpack_from("<i", data, pos + 4)[0]
        pos += 8
        if tag == b"TEXS":
            names, stop = [], pos + size
            while pos < stop:
                zero = data.index(b"\0", pos)
                names.append(data[pos:zero].decode("latin-1"))
                pos = zero + 1 + 7 * 4
            return names
        pos += size
    return []


def strip_ext(name):
    name = name.replace("\\", "/")
    dot = name.rfind(".")
    return name if dot < 0 or "/" in name[dot:] else name[:dot]


def population_lines(bin_dir):
    """"Loading Cave", then per prop model and texture its loading line and its set-up line."""
    expected = [re.escape("Loading Cave")]
    for model in ("torch1/torch1", "brazier/brazier", "candle1/candle1", "gem/gem"):
        path = "models/" + model + ".b3d"
        for name in texs_names(os.path.join(bin_dir, path)):
            base = os.path.dirname(path) + "/" + strip_ext(name)
            expected += [re.escape("Loading " + base), re.escape(base) + ": [01]"]
    return expected


# --- screen regions, relative to the canvas -------------------------------------------------

class Canvas:
    def __init__(self, app):
        self.app = app
        self.x, self.y = app.x, app.y
        self.w = int(app.w)
        self.h = int(app.h)

    def grab(self):
        return Screen()

    def row(self, screen, y):
        """One overlay row, left column (16 px high rows, 15 px apart)."""
        return screen.region(self.x, self.y + y + 1, 390, 13)

    def scene(self, screen):
        """The main camera's picture outside the overlay and the map."""
        left = self.w - 512
        return (screen.region(self.x + 400, self.y + 100, left - 400, 400, 3) +
                screen.region(self.x, self.y + 520, self.w, self.h - 530, 3))


# Text pixels that must differ before a row counts as changed (a glyph has dozens).
ROW_CHANGE = 12


def press(app, key):
    if key.startswith("mouse"):
        app.click(int(key.split()[1]))  # X button 3 is the right button
    else:
        app.key(key)


def frame_time(app, canvas):
    """Seconds per frame, from how long a key takes to show in the overlay (key 6 twice)."""
    times = []
    for _ in range(2):
        before = canvas.row(canvas.grab(), 175)
        t = time.time()
        app.key("6")
        if wait_change(canvas, 175, before) is None:
            return 1.0
        times.append(time.time() - t)
    return max(times)


def wait_change(canvas, y, before, timeout=15):
    deadline = time.time() + timeout
    while time.time() < deadline:
        screen = canvas.grab()
        if mask_changes(canvas.row(screen, y), before) > ROW_CHANGE:
            return screen
        time.sleep(0.1)
    return None


def main(exe):
    bin_dir = os.path.dirname(os.path.abspath(exe))
    app = Velmora(exe)
    shots_before = set(glob.glob(os.path.join(bin_dir, "*.png")))
    try:
        run(app, bin_dir, shots_before)
    finally:
        code = app.stop()
        for f in set(glob.glob(os.path.join(bin_dir, "*.png"))) - shots_before:
            os.remove(f)
    check(code == 0, "ESC ends Velmora with exit code 0 (got %s)" % code)
    if failures:
        print("\n%d failed:\n  %s\n--- console ---\n%s" % (len(failures), "\n  ".join(failures), app.console()))
        return 1
    return 0


def run(app, bin_dir, shots_before):
    # Loading: the population's lines in order, nothing else in between.
    t0 = time.time()
    t0 = time.time()
    expected = population_lines(bin_dir)
    app.wait_for_line("Loading Cave", 120)
    last = expected[-1]
    deadline = time.time() + 150
    while time.time() < deadline and not any(re.fullmatch(last, l) for l in app.lines):
        time.sleep(0.2)
    lines = list(app.lines)
    check(lines[:2] == ["Init Level", "Init Shader"], "start-up lines come first")
    start = lines.index("Loading Cave")
    got = lines[start:start + len(expected)]
    check(len(got) == len(expected) and all(re.fullmatch(e, g) for e, g in zip(expected, got)),
          "population lines in order:\n    " + "\n    ".join(got))

    print("loaded after %.0f s" % (time.time() - t0), flush=True)
    app.find_window()
    canvas = Canvas(app)
    # The main loop has begun once the overlay's first row is drawn; then the loader fades.
    deadline = time.time() + 60
    while time.time() < deadline and max(map(max, canvas.row(canvas.grab(), 0))) < 200:
        time.sleep(0.5)
    time.sleep(12)
    print("main loop after %.0f s" % (time.time() - t0), flush=True)

    screen = canvas.grab()
    picture = os.path.join(tempfile.gettempdir(), "velmora-e2e-scene.png")
    screen.save_png(picture)
    print("picture of the scene: " + picture)
    scene = canvas.scene(screen)
    flame = sum(1 for p in scene if p[0] > 200 and p[1] > 90 and p[2] < 120)
    lit = sum(1 for p in scene if sum(p) > 150)
    check(flame > 20, "flames and glows: %d warm bright samples" % flame)
    check(lit > len(scene) // 10, "the scene is lit: %d of %d samples" % (lit, len(scene)))

    # Shading switches change the 3D picture. The flames move and the light radii jitter,
    # so count the samples that change a lot, against two grabs without a key.
    def changed(a, b):
        return sum(1 for p, q in zip(canvas.scene(a), canvas.scene(b))
                   if abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2]) > 60)

    frame = frame_time(app, canvas)
    print("a frame takes %.2f s" % frame, flush=True)
    settle = max(1.0, 4 * frame)
    quiet = changed(screen, canvas.grab())
    threshold = max(40, 5 * quiet)
    print("quiet samples %d, threshold %d" % (quiet, threshold))
    # The level's texture sets hold no emission, so from here key 5 shows no change.
    shading = ["F1", "F2", "F3", "F4", "F5", "F6", "1", "2", "3", "4", "t", "space", "mouse 1", "mouse 3"]
    # A switch seen for the first time builds its programs, which can hold a frame up for
    # longer than a settle: each change is waited for, up to fifteen settles.
    def wait_picture(before, differs):
        deadline = time.time() + 15 * settle
        time.sleep(settle)
        n = changed(before, canvas.grab())
        while not differs(n) and time.time() < deadline:
            time.sleep(0.25)
            n = changed(before, canvas.grab())
        return n

    for key in shading:
        before = canvas.grab()
        press(app, key)
        n = wait_picture(before, lambda n: n > threshold)
        check(n > threshold, "%s changes the 3D picture (%d samples)" % (key, n))
        if key != "F4":  # F4 steps through seven tone mappings
            press(app, key)
            wait_picture(before, lambda n: n <= threshold)

    # Overlay rows, read over the dark wireframe picture so that only the text is white.
    app.key("space")
    time.sleep(settle)
    toggles = [("F1", 0), ("F2", 15), ("F3", 30), ("F4", 45), ("F5", 60), ("F6", 75),
               ("1", 100), ("2", 115), ("3", 130), ("4", 145), ("5", 160), ("6", 175),
               ("7", 190), ("mouse 1", 210), ("mouse 3", 210)]
    for key, y in toggles:
        before = canvas.grab()
        press(app, key)
        after = wait_change(canvas, y, canvas.row(before, y))
        check(after is not None, "%s changes its overlay row at y=%d" % (key, y))
        if after is None:
            continue
        if key != "F4":
            press(app, key)
            back = wait_change(canvas, y, canvas.row(after, y))
            check(back is not None and mask_changes(canvas.row(back, y), canvas.row(before, y)) <= ROW_CHANGE,
                  "%s again restores its row" % key)
    # TAB switches the vertical sync, which a virtual screen does not show: frames go on.
    app.key("Tab")
    before = canvas.row(canvas.grab(), 0)
    press(app, "F1")
    check(wait_change(canvas, 0, before) is not None, "frames go on after TAB")
    press(app, "F1")
    app.key("Tab")
    app.key("space")
    time.sleep(settle)

    # BACKSPACE: one PNG of the canvas size named after the local time, and its line.
    app.key("BackSpace")
    line = app.wait_for_line("Screenshot: *", 20)
    name = line[len("Screenshot: "):]
    check(re.fullmatch(r"\d{4}-\d\d-\d\d\.\d\d-\d\d-\d\d\.png", name) is not None, "screenshot name " + name)
    new = set(glob.glob(os.path.join(bin_dir, "*.png"))) - shots_before
    check(new == {os.path.join(bin_dir, name)}, "one new file: %s" % sorted(new))
    if os.path.exists(os.path.join(bin_dir, name)):
        with open(os.path.join(bin_dir, name), "rb") as f:
            head = f.read(24)
        w, h = struct.unpack(">II", head[16:24])
        check((w, h) == (canvas.w, canvas.h), "screenshot %dx%d of the canvas %dx%d" % (w, h, canvas.w, canvas.h))
        # Top row first: the overlay's labels sit where the screen shows them.
        raw = subprocess.run(["convert", os.path.join(bin_dir, name), "-depth", "8", "rgb:-"],
                             capture_output=True, check=True).stdout
        screen = canvas.grab()
        shot = [raw[(r * w + c) * 3:(r * w + c) * 3 + 3] for r in range(1, 190) for c in range(0, 160)]
        seen = screen.region(canvas.x, canvas.y + 1, 160, 189)
        d = difference(shot, seen)
        check(d < 8, "the screenshot shows the overlay where the user saw it (%.2f)" % d)

    # Mouse look turns the view; W walks.
    before = canvas.grab()
    app.move_mouse_by(120, 0)
    time.sleep(2)
    n = changed(before, canvas.grab())
    check(n > threshold, "mouse movement turns the view (%d samples)" % n)
    before = canvas.grab()
    app.hold("w", 1.5)
    time.sleep(settle)
    screen = canvas.grab()
    n = changed(before, screen)
    check(n > threshold, "W walks (%d samples)" % n)
    screen.save_png(os.path.join(tempfile.gettempdir(), "velmora-e2e-walked.png"))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
