#!/usr/bin/env python3
"""Window CPU use on an idle screen: the share of one core tarvok uses over 10 s while the main
menu stands still, in a window under Xvfb with the dummy audio driver and the software
renderer (SDL_FRAMEBUFFER_ACCELERATION=0).

  bench/window_cpu.py [TARVOK] [SECONDS]     (default build/release/bin/tarvok, 10)

Aim: under 3% of one core.
"""
import os
import subprocess
import sys
import time

AIM_PERCENT = 3.0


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
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks  # utime + stime


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    tarvok = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/release/bin/tarvok")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
               SDL_FRAMEBUFFER_ACCELERATION="0")
    env.pop("WAYLAND_DISPLAY", None)
    proc = subprocess.Popen([tarvok], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        time.sleep(5)  # start-up and the main menu's fade-in, then it stands still
        if proc.poll() is not None:
            print(f"tarvok ended early with {proc.returncode}")
            sys.exit(1)
        cpu_start, wall_start = cpu_seconds(proc.pid), time.perf_counter()
        time.sleep(seconds)
        cpu, wall = cpu_seconds(proc.pid) - cpu_start, time.perf_counter() - wall_start
        with open(f"/proc/{proc.pid}/status") as f:
            rss = next(line.split()[1] for line in f if line.startswith("VmRSS"))
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
        xvfb.terminate()
        xvfb.wait(timeout=10)
    percent = 100 * cpu / wall
    verdict = "meets" if percent < AIM_PERCENT else "misses"
    print(f"window, idle main menu: {percent:.1f}% of one core over {wall:.1f} s, "
          f"{int(rss) // 1024} MB resident ({verdict} the aim of under {AIM_PERCENT:g}%)")


if __name__ == "__main__":
    main()
