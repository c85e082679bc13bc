#!/usr/bin/env python3
"""Window CPU use on an idle screen: the share of one core tarvok uses over 10 s while the main
menu stands still, in a window under Xvfb with the dummy audio driver and the software
renderer (SDL_FRAMEBUFFER_ACCELERATION=0); with the tune and with --no-player, each on an Xvfb
of its own, at the same time, RUNS times over (the range is printed).

  bench/window_cpu.py [TARVOK] [SECONDS] [RUNS]     (default build/release/bin/tarvok, 10, 1)

Aim: at most 0.3% of one core with --no-player (with the tune, the aim is a tenth of DOSBox's
CPU, measured beside it by bench/vs_dosbox.py).
"""
import os
import subprocess
import sys
import time

from desktop import cpu_seconds, start_xvfb, status_mb

AIM_PERCENT = 0.3


def run_once(tarvok, seconds):
    """One run of both; returns {name: (percent of a core, resident MB)}."""
    subjects = []
    for name, args in (("with the tune", []), ("--no-player", ["--no-player"])):
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
                   SDL_FRAMEBUFFER_ACCELERATION="0")
        env.pop("WAYLAND_DISPLAY", None)
        proc = subprocess.Popen([tarvok] + args, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        subjects.append((name, xvfb, proc))
    try:
        time.sleep(5)  # start-up and the main menu's fade-in, then it stands still
        for name, _, proc in subjects:
            if proc.poll() is not None:
                sys.exit(f"tarvok {name} ended early with {proc.returncode}")
        start = [cpu_seconds(proc.pid) for _, _, proc in subjects]
        wall_start = time.perf_counter()
        time.sleep(seconds)
        wall = time.perf_counter() - wall_start
        return {name: (100 * (cpu_seconds(proc.pid) - cpu) / wall,
                       int(status_mb(proc.pid, "VmRSS")))
                for (name, _, proc), cpu in zip(subjects, start)}
    finally:
        for _, xvfb, proc in subjects:
            for p in (proc, xvfb):
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    tarvok = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/release/bin/tarvok")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    results = [run_once(tarvok, seconds) for _ in range(runs)]
    for name in results[0]:
        figures = sorted(r[name][0] for r in results)
        spread = f"{figures[0]:.2f}%" if runs == 1 else f"{figures[0]:.2f}-{figures[-1]:.2f}%"
        line = (f"window, idle main menu, {name}: {spread} of one core over {seconds:g} s"
                f"{'' if runs == 1 else f' ({runs} runs)'}, {results[-1][name][1]} MB resident")
        if name == "--no-player":
            verdict = "meets" if figures[-1] <= AIM_PERCENT else "misses"
            line += f" ({verdict} the aim of at most {AIM_PERCENT:g}%)"
        print(line)


if __name__ == "__main__":
    main()
