#!/usr/bin/env python3
"""One end-to-end run of a program built with AddressSanitizer and UndefinedBehaviorSanitizer;
fails on any report of theirs (memory errors, leaks at exit, undefined behaviour) and on a
wrong exit code.

  sanitized_run.py velmora VELMORA       start, load, F1, 7, TAB and BACKSPACE, ESC held
                                         (needs an X display: scripts/with-display.sh)
  sanitized_run.py texmix TEXMIX MAP     the two terminal prompts answered on stdin: MAP, then
                                         a prefix in a scratch folder

The sanitizers write their reports into files in a scratch folder (log_path), which the run
scans afterwards: a report counts even when the program's own exit code hides it.
"""
import glob
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scene"))
from velmora_driver import Velmora  # noqa: E402

SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
LOAD_TIMEOUT = 360      # seconds; loading under the sanitizers on llvmpipe is slow
FRAME_TIMEOUT = 120


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def sanitizer_env(log_dir):
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=1:halt_on_error=1:log_path=" + os.path.join(log_dir, "asan")
    env["LSAN_OPTIONS"] = "suppressions=" + SUPPRESSIONS + ":print_suppressions=0"
    env["UBSAN_OPTIONS"] = ("print_stacktrace=1:halt_on_error=1:log_path=" +
                            os.path.join(log_dir, "ubsan"))
    return env


def sanitizer_reports(log_dir):
    reports = []
    for path in sorted(glob.glob(os.path.join(log_dir, "*san.*"))):
        with open(path, errors="replace") as f:
            text = f.read()
        if text.strip():
            reports.append("%s:\n%s" % (os.path.basename(path), text))
    return reports


def check(log_dir, rc, console, problem=None):
    """A report explains an early end best: it comes before the problem seen by the driver."""
    reports = sanitizer_reports(log_dir)
    if reports:
        fail("sanitizer reports:\n" + "\n".join(reports) + "\nconsole:\n" + console)
    if problem:
        fail(problem)
    if rc != 0:
        fail("exit code %r, expected 0\nconsole:\n%s" % (rc, console))


def run_velmora(exe, log_dir):
    os.environ.update(sanitizer_env(log_dir))
    app = Velmora(exe)
    shot = None
    problem = None
    try:
        app.wait_for_line("Loading models/gem/gem", LOAD_TIMEOUT)
        app.find_window()
        # The key hits wait in the queue until the first main-loop pass reads them; the
        # screenshot's line tells that pass has run.
        for key in ("F1", "7", "Tab", "BackSpace"):
            app.key(key)
        shot = app.wait_for_line("Screenshot: *", FRAME_TIMEOUT)
        app.key("F1")
    except AssertionError as e:
        problem = str(e)
    rc = app.stop()
    if shot:
        path = os.path.join(os.path.dirname(exe), shot[len("Screenshot: "):])
        if os.path.exists(path):
            os.remove(path)
    check(log_dir, rc, app.console(), problem)
    print("OK: Velmora ran, loaded, took its keys and ended with code 0; no sanitizer report")


def run_texmix(exe, map_file, log_dir):
    out_dir = os.path.join(log_dir, "textures")
    os.mkdir(out_dir)
    answers = "%s\n%s\n" % (map_file, os.path.join(out_dir, "set"))
    r = subprocess.run([exe], input=answers.encode(), capture_output=True, timeout=60,
                       env=dict(sanitizer_env(log_dir), VELMORA_DIALOG="terminal"))
    console = (r.stdout + r.stderr).decode("utf-8", "replace")
    check(log_dir, r.returncode, console)
    written = sorted(os.listdir(out_dir))
    expected = ["set.tga", "set_EMI.tga", "set_MET.tga", "set_NRM.tga", "set_PBR.tga"]
    if written != expected or "ERROR" in console:
        fail("texmix wrote %s, expected %s\nconsole:\n%s" % (written, expected, console))
    print("OK: texmix converted %s and ended with code 0; no sanitizer report" % map_file)


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("velmora", "texmix"):
        fail(__doc__)
    with tempfile.TemporaryDirectory(prefix="velmora-sanitized-") as log_dir:
        if sys.argv[1] == "velmora":
            run_velmora(sys.argv[2], log_dir)
        else:
            if len(sys.argv) != 4 or not os.path.isfile(sys.argv[3]):
                fail("texmix needs a painted map: %s" % sys.argv[3:])
            run_texmix(sys.argv[2], sys.argv[3], log_dir)


if __name__ == "__main__":
    main()
