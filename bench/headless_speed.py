#!/usr/bin/env python3
"""Headless speed: emulated frames per second of wall time, on the main menu at rest.

  bench/headless_speed.py [TARVOK] [FRAMES]     (default build/release/bin/tarvok, 30000)

Aim: over 5,000 frames per second.
"""
import os
import subprocess
import sys
import time

AIM_FPS = 5000


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    tarvok = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/release/bin/tarvok")
    frames = int(sys.argv[2]) if len(sys.argv) > 2 else 30000
    runs = []
    for _ in range(3):
        start = time.perf_counter()
        proc = subprocess.run([tarvok, "--headless", "--max-frames", str(frames)],
                              capture_output=True, text=True)
        elapsed = time.perf_counter() - start
        if proc.returncode != 0:
            print(f"tarvok ended with {proc.returncode}:\n{proc.stderr}")
            sys.exit(1)
        runs.append(frames / elapsed)
    runs.sort()
    median = runs[len(runs) // 2]
    verdict = "meets" if median > AIM_FPS else "misses"
    print(f"headless: {median:,.0f} emulated frames per wall second (median of 3 runs of "
          f"{frames} frames; {verdict} the aim of {AIM_FPS:,})")


if __name__ == "__main__":
    main()
