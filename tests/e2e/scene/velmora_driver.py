"""Drives a running Velmora under X: its console, its window, real key and mouse events
(xdotool) and grabs of the screen (ImageMagick's import, raw RGB)."""
import os
import subprocess
import threading
import time


class Velmora:
    def __init__(self, exe):
        self.exe = exe
        self.lines = []
        self.proc = subprocess.Popen([exe], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     cwd=os.path.dirname(exe))
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.window = None

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.append(raw.decode("utf-8", "replace").rstrip("\r\n"))

    def wait_for_line(self, text, timeout):
        """Waits until a console line equals text (or starts with it, for a prefix ending in
        '*'); returns the line."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            for line in list(self.lines):
                if line == text or (text.endswith("*") and line.startswith(text[:-1])):
                    return line
            if self.proc.poll() is not None:
                raise AssertionError("Velmora ended early (%s):\n%s" % (self.proc.returncode, self.console()))
            time.sleep(0.1)
        raise AssertionError("no line %r within %ss:\n%s" % (text, timeout, self.console()))

    def console(self):
        return "\n".join(self.lines)

    def find_window(self, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            r = subprocess.run(["xdotool", "search", "--name", "Velmora"], capture_output=True, text=True)
            ids = r.stdout.split()
            if ids:
                self.window = ids[0]
                geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window],
                                     capture_output=True, text=True).stdout
                vals = dict(l.split("=", 1) for l in geo.split() if "=" in l)
                self.x, self.y = int(vals["X"]), int(vals["Y"])
                self.w, self.h = int(vals["WIDTH"]), int(vals["HEIGHT"])
                subprocess.run(["xdotool", "windowfocus", "--sync", self.window], capture_output=True)
                return
            time.sleep(0.2)
        raise AssertionError("no Velmora window")

    def key(self, name):
        subprocess.run(["xdotool", "key", name], check=True)

    def hold(self, name, seconds):
        subprocess.run(["xdotool", "keydown", name], check=True)
        time.sleep(seconds)
        subprocess.run(["xdotool", "keyup", name], check=True)

    def click(self, button):
        subprocess.run(["xdotool", "click", str(button)], check=True)

    def move_mouse_by(self, dx, dy):
        subprocess.run(["xdotool", "mousemove_relative", "--", str(dx), str(dy)], check=True)

    def stop(self):
        """Ends with ESC; returns the exit code (killing the program if ESC did not end it)."""
        if self.proc.poll() is None:
            # The main loop asks whether ESC is held, once a frame: hold it for a while.
            try:
                subprocess.run(["xdotool", "keydown", "Escape"], check=True)
                self.proc.wait(timeout=30)
            except Exception:
                pass
            subprocess.run(["xdotool", "keyup", "Escape"])
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
            return None
        return self.proc.returncode


class Screen:
    """One grab of the whole X screen."""

    def __init__(self):
        info = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
        dims = [l for l in info.splitlines() if "dimensions:" in l][0].split()[1]
        self.width, self.height = (int(v) for v in dims.split("x"))
        self.rgb = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "rgb:-"],
                                  capture_output=True, check=True).stdout

    def region(self, x, y, w, h, step=1):
        """The pixels of a rectangle, every step-th in both directions."""
        out = []
        for row in range(y, y + h, step):
            start = (row * self.width + x) * 3
            line = self.rgb[start:start + w * 3]
            out.extend(line[i:i + 3] for i in range(0, len(line), 3 * step))
        return out

    def save_png(self, path):
        subprocess.run(["convert", "-size", "%dx%d" % (self.width, self.height), "-depth", "8",
                        "rgb:-", path], input=self.rgb, check=True)


def text_mask(pixels):
    """Which pixels are white text: the overlay draws in white over a moving 3D picture."""
    return [min(p) > 180 for p in pixels]


def mask_changes(a, b):
    return sum(1 for p, q in zip(text_mask(a), text_mask(b)) if p != q)


def difference(a, b):
    """Mean absolute channel difference between two equal regions."""
    total = 0
    for p, q in zip(a, b):
        total += abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2])
    return total / (3 * max(1, len(a)))
