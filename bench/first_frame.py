#!/usr/bin/env python3
"""Time from launch to the first picture a program puts on screen, seen from outside.

Starts a private Xvfb (1280x720x24, black root, no cursor) whose screen is a memory-mapped file
(-fbdir), launches each command in turn, and polls the screen until it first differs from the
empty black screen: that is the program's first presented frame, whatever program it is. The
time runs from just before the launch (so it includes exec and dynamic linking) to the poll that
saw the change. Each command is killed once its frame is seen (or after --timeout seconds).
Rounds are interleaved (A B C, A B C, ...) and the first round is a warm-up that is not counted
(it fills Mesa's shader cache, which the runs share in a folder of their own).

    bench/first_frame.py [--runs N] [--timeout S] [--lit F] -- NAME 'COMMAND ...' [NAME 'COMMAND ...' ...]

With --lit F a frame counts only once at least the fraction F of the screen's pixels (sampled
on a fine grid) are not black: a program whose first picture is a small "Loading..." on black
(X-Moto's) is then timed to the first full picture, its menu, instead.

Prints, for each command, the median, minimum and maximum in milliseconds. Trialbike also logs
its own figure ("First frame presented in ..."); when a command's output has that line its
median is printed beside the outside figure.
"""
import mmap
import os
import re
import shlex
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time


def start_xvfb(work):
    for n in range(140, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            break
    xvfb = subprocess.Popen(
        ["Xvfb", f":{n}", "-screen", "0", "1280x720x24", "-br", "-nocursor", "-nolisten", "tcp",
         "-fbdir", work],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") and os.path.exists(f"{work}/Xvfb_screen0"):
            break
        time.sleep(0.05)
    return xvfb, f":{n}"


def screen_pixels(path):
    """The screen file (XWD) mapped, and the byte range of its pixels."""
    f = open(path, "rb")
    mm = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
    header_size, = struct.unpack(">I", mm[0:4])
    ncolors, = struct.unpack(">I", mm[76:80])
    start = header_size + ncolors * 12
    return f, mm, start, len(mm)


SAMPLE_STRIDE = 4 * 97  # every 97th pixel: about 9,500 samples of a 1280x720 screen


def lit_fraction(mm, start, end):
    """The fraction of sampled pixels lit, in whichever of blue, green and red has most."""
    lit = 0
    samples = 0
    for channel in range(3):
        s = mm[start + channel:end:SAMPLE_STRIDE]
        samples = len(s)
        lit = max(lit, samples - s.count(0))
    return lit / max(1, samples)


def first_frame_ms(argv, env, mm, start, end, timeout, lit):
    blank = bytes(end - start)
    if mm[start:end] != blank:
        return None, "the screen was not empty"  # an earlier window is still there
    log = tempfile.TemporaryFile()
    t0 = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=log, stderr=subprocess.STDOUT,
                            start_new_session=True)
    seen = None
    while time.monotonic() - t0 < timeout:
        if mm[start:end] != blank and (lit <= 0 or lit_fraction(mm, start, end) >= lit):
            seen = (time.monotonic() - t0) * 1000
            break
        if proc.poll() is not None:
            break
        time.sleep(0.0005)
    try:
        os.killpg(proc.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
    # The window is gone once the program is: wait for the screen to be empty again.
    for _ in range(200):
        if mm[start:end] == blank:
            break
        time.sleep(0.01)
    log.seek(0)
    return seen, log.read().decode(errors="replace")


def main():
    args = sys.argv[1:]
    runs, timeout, lit = 10, 20.0, 0.0
    while args and args[0] != "--":
        if args[0] == "--runs":
            runs = int(args[1])
            args = args[2:]
        elif args[0] == "--lit":
            lit = float(args[1])
            args = args[2:]
        elif args[0] == "--timeout":
            timeout = float(args[1])
            args = args[2:]
        else:
            sys.exit(f"unknown option {args[0]}\n{__doc__}")
    args = args[1:]
    if not args or len(args) % 2:
        sys.exit(__doc__)
    commands = [(args[i], shlex.split(args[i + 1])) for i in range(0, len(args), 2)]
    work = tempfile.mkdtemp(prefix="tb-first-frame-")
    xvfb, display = start_xvfb(work)
    try:
        f, mm, start, end = screen_pixels(f"{work}/Xvfb_screen0")
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
                   MESA_SHADER_CACHE_DIR=f"{work}/shader-cache")
        outside = {name: [] for name, _ in commands}
        inside = {name: [] for name, _ in commands}
        missed = {name: 0 for name, _ in commands}
        for r in range(runs + 1):
            for name, argv in commands:
                # A launch that shows nothing (X-Moto now and then cannot open the display
                # right after another client left) is counted and tried again, up to 3 times.
                for _ in range(3):
                    ms, out = first_frame_ms(argv, env, mm, start, end, timeout, lit)
                    if ms is not None:
                        break
                    missed[name] += 1
                    if os.environ.get("FIRST_FRAME_VERBOSE"):
                        print(f"{name}: no frame: {out[-300:]}", file=sys.stderr)
                    time.sleep(0.5)
                if r == 0 or ms is None:
                    continue
                outside[name].append(ms)
                m = re.search(r"First frame presented in ([\d.]+) ms", out)
                if m:
                    inside[name].append(float(m.group(1)))
        for name, _ in commands:
            v = outside[name]
            if not v:
                print(f"{name}: no frame seen")
                continue
            line = (f"{name}: first frame on screen {statistics.median(v):.0f} ms after launch "
                    f"(min {min(v):.0f}, max {max(v):.0f}, {len(v)} runs)")
            if missed[name]:
                line += (f"; {missed[name]} launches showed no frame in time or found the screen "
                         f"in use and were tried again")
            if inside[name]:
                line += (f"; its own log: {statistics.median(inside[name]):.0f} ms from main "
                         f"to the swap")
            print(line)
    finally:
        xvfb.terminate()
        xvfb.wait()
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
