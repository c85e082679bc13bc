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

AIM_PERCENT = 0.3


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        display = ":" + pipe.readline().strip()
    return xvfb, display


def cpu_seconds(pid):
    """CPU time of all the process's threads, in nanoseconds as the scheduler counts it (utime
    and stime come in 10 ms ticks, too coarse for a few tenths of a percent)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:  # the thread ended meanwhile
            pass
    return total / 1e9


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(next(line.split()[1] for line in f if line.startswith("VmRSS"))) // 1024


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
        return {name: (100 * (cpu_seconds(proc.pid) - cpu) / wall, resident_mb(proc.pid))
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
