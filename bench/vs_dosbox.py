#!/usr/bin/env python3
"""tarvok's window beside DOSBox running TARVOK2.EXE, all at the same time, each on an Xvfb of
its own (1920 x 1080): tarvok with the tune, tarvok with --no-player, DOSBox at cycles=max (the
DOSBox tests' setting) and DOSBox at cycles=3000 (a 386 of the time). Measured for each: the
time from launch to the main menu standing still, the CPU of the program and of its X server
while the main menu stands idle and while screens change (Enter into the first section, Esc
back, every 1.5 s), and the program's peak memory. Printed with each tarvok figure's ratio to
DOSBox at cycles=max from the same run, so other work on the machine weighs on both alike.

  bench/vs_dosbox.py [--tarvok BIN] [--seconds S]
                     (default build/release/bin/tarvok with TARVOK2.EXE and the resource file
                     beside it; 10 s a phase)

The window runs as under any Xvfb: no GPU, so SDL renders in software; the dummy audio driver.
Aims: idle with the tune at most 0.10 of DOSBox's CPU, without it at most 0.3% of a core;
while screens change, program and X server together at most 0.7 of DOSBox's, the X server at
most twice DOSBox's.
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

from desktop import cpu_seconds, start_xvfb, status_mb

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESOURCE_FILE = "tarvok#2.007"
STILL_SECONDS = 3.0  # unchanged this long: the main menu stands (checked again after idling)
LAUNCH_TIMEOUT_S = 60
CHANGE_PERIOD_S = 1.5
KEY_HOLD_S = 0.1  # the program looks at port 60h about 30 times a second

DOSBOX_CONF = """[sdl]
fullscreen=false
output=surface
usescancodes=false
waitonerror=false
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=0
aspect=false
scaler=none
[cpu]
core=auto
cputype=auto
cycles={cycles}
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
@echo off
mount c "{drive}"
c:
TARVOK2.EXE
exit
"""


class Subject:
    """One program on its own X server."""

    def __init__(self, name, command, env_extra, work):
        self.name = name
        self.xvfb, self.display = start_xvfb()
        self.env = dict(os.environ, DISPLAY=self.display, **env_extra)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.launched = time.monotonic()
        self.proc = subprocess.Popen(command, env=self.env, cwd=work, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.menu_s = None
        self.window = None
        self.last_hash = None
        self.last_change = None
        self.cpu = {}

    def screen_hash(self):
        shot = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True)
        return hashlib.sha1(shot.stdout).hexdigest() if shot.returncode == 0 else None

    def watch_launch(self, now):
        """Notes a change of the screen; the menu is reached once it has stood still."""
        if self.menu_s is not None:
            return
        digest = self.screen_hash()
        if digest != self.last_hash:
            self.last_hash, self.last_change = digest, now
        elif self.last_change is not None and now - self.last_change >= STILL_SECONDS:
            self.menu_s = self.last_change - self.launched

    def find_window(self, title):
        found = subprocess.run(["xdotool", "search", "--name", title], env=self.env,
                               capture_output=True, text=True).stdout.split()
        self.window = found[0] if found else None

    def key(self, name):
        if self.window is None:
            return
        quiet = {"env": self.env, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        subprocess.run(["xdotool", "keydown", "--window", self.window, name], **quiet)
        time.sleep(KEY_HOLD_S)
        subprocess.run(["xdotool", "keyup", "--window", self.window, name], **quiet)

    def sample(self):
        return cpu_seconds(self.proc.pid), cpu_seconds(self.xvfb.pid)

    def stop(self):
        for p in (self.proc, self.xvfb):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()


def measure(subjects, phase, seconds, action=None):
    start = {s.name: s.sample() for s in subjects}
    wall_start = time.perf_counter()
    deadline = wall_start + seconds
    while time.perf_counter() < deadline:
        if action is None:
            time.sleep(min(0.5, deadline - time.perf_counter()))
        else:
            action()
    wall = time.perf_counter() - wall_start
    for s in subjects:
        program, server = s.sample()
        s.cpu[phase] = (100 * (program - start[s.name][0]) / wall,
                        100 * (server - start[s.name][1]) / wall)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tarvok", default=os.path.join(ROOT, "build/release/bin/tarvok"))
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    args.tarvok = os.path.abspath(args.tarvok)  # the programs run in a folder of their own
    bin_dir = os.path.dirname(os.path.abspath(args.tarvok))
    for tool in ("Xvfb", "xdotool", "xwd", "dosbox"):
        if shutil.which(tool) is None:
            sys.exit(f"vs_dosbox: needs {tool}")
    with tempfile.TemporaryDirectory() as work:
        drive = os.path.join(work, "c")
        os.makedirs(drive)
        for name in ("TARVOK2.EXE", RESOURCE_FILE):
            shutil.copy(os.path.join(bin_dir, name), drive)
        window_env = {"SDL_AUDIODRIVER": "dummy"}
        subjects = [Subject("tarvok", [args.tarvok], window_env, work),
                    Subject("tarvok --no-player", [args.tarvok, "--no-player"], window_env, work)]
        for cycles in ("max", "3000"):
            conf = os.path.join(work, f"dosbox-{cycles}.conf")
            with open(conf, "w") as f:
                f.write(DOSBOX_CONF.format(cycles=cycles, drive=drive))
            subjects.append(Subject(f"DOSBox cycles={cycles}", ["dosbox", "-conf", conf], {},
                                    work))
        try:
            deadline = time.monotonic() + LAUNCH_TIMEOUT_S
            while time.monotonic() < deadline and any(s.menu_s is None for s in subjects):
                for s in subjects:
                    s.watch_launch(time.monotonic())
                time.sleep(0.05)
            for s in subjects:
                if s.proc.poll() is not None:
                    sys.exit(f"vs_dosbox: {s.name} ended early with {s.proc.returncode}")
                s.find_window("DOSBox" if s.name.startswith("DOSBox") else "tarvok")
            time.sleep(1)
            measure(subjects, "idle", args.seconds)
            for s in subjects:
                if s.screen_hash() != s.last_hash:  # it was still loading, not on the menu
                    s.menu_s = None
            step = [0]

            def change_screens():
                name = "Return" if step[0] % 2 == 0 else "Escape"
                step[0] += 1
                began = time.perf_counter()
                for s in subjects:
                    s.key(name)
                time.sleep(max(0.0, CHANGE_PERIOD_S - (time.perf_counter() - began)))

            measure(subjects, "changing", args.seconds, change_screens)
            peaks = {s.name: status_mb(s.proc.pid, "VmHWM") for s in subjects}
            for s in subjects:
                if s.proc.poll() is not None:  # a slow one may take Esc on the main menu
                    print(f"vs_dosbox: {s.name} ended during the run; its figures cover less",
                          file=sys.stderr)
        finally:
            for s in subjects:
                s.stop()
    report(subjects, peaks)


def report(subjects, peaks):
    base = next(s for s in subjects if s.name == "DOSBox cycles=max")

    def ratio(a, b):
        return f"{a / b:.2f}" if b > 0 else "-"

    print(f"{'':22} {'to menu':>8} {'idle: prog':>11} {'X':>6} {'changing: prog':>15} {'X':>6} "
          f"{'peak MB':>8}")
    for s in subjects:
        menu = f"{s.menu_s:.1f} s" if s.menu_s is not None else "-"
        idle, changing = s.cpu["idle"], s.cpu["changing"]
        print(f"{s.name:22} {menu:>8} {idle[0]:10.2f}% {idle[1]:5.2f}% {changing[0]:14.2f}% "
              f"{changing[1]:5.2f}% {peaks[s.name]:8.1f}")
    print(f"ratios to {base.name}:")
    for s in subjects:
        if s is base or s.name.startswith("DOSBox"):
            continue
        idle, changing = s.cpu["idle"], s.cpu["changing"]
        b_idle, b_changing = base.cpu["idle"], base.cpu["changing"]
        menu = ratio(s.menu_s or 0, base.menu_s or 0)
        print(f"  {s.name}: idle program {ratio(idle[0], b_idle[0])} (aim 0.10 with the tune, "
              f"0.3% of a core without), changing program + X "
              f"{ratio(sum(changing), sum(b_changing))} (aim 0.7), changing X "
              f"{ratio(changing[1], b_changing[1])} (aim 2), peak memory "
              f"{ratio(peaks[s.name], peaks[base.name])}, launch to menu {menu}")


if __name__ == "__main__":
    main()
