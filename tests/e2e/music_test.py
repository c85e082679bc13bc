#!/usr/bin/env python3
"""The resident player end to end: the real `tarvok --headless` with and without its music.

  music_test.py TARVOK WORKDIR
"""
import array
import math
import os
import shutil
import subprocess
import sys
import wave


def run(tarvok, work, script, *options):
    path = os.path.join(work, "script.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    return subprocess.run([tarvok, "--headless", "--script", path, *options], cwd=work,
                          capture_output=True, text=True, timeout=600)


def samples(path):
    with wave.open(path) as w:
        assert (w.getnchannels(), w.getsampwidth(), w.getframerate()) == (2, 2, 44100)
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    return data


def dbfs(value):
    return 20 * math.log10(value / 32768) if value > 0 else -math.inf


def first_menu_frame(state_line):
    fields = dict(item.split("=") for item in state_line.split())
    return int(fields["frame"])


def main(tarvok, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []

    # With the player: music from the start-up on, loud enough and never clipped.
    played = run(tarvok, work, "wait M0\nstate\nframes 240\n", "--audio-out", "music.wav")
    sound = samples(os.path.join(work, "music.wav"))
    rms = math.sqrt(sum(s * s for s in sound) / len(sound))
    peak = max(abs(s) for s in sound)
    print(f"with the player: RMS {dbfs(rms):.1f} dBFS, peak {dbfs(peak):.1f} dBFS")
    if played.returncode != 0:
        failures.append(f"the run with music ended {played.returncode}: {played.stderr}")
    if dbfs(rms) <= -30 or peak >= 32767:
        failures.append("the music is too quiet or clips")

    # Without it: silence, and no half-second wait of 25 player ticks before the frame is drawn.
    silent = run(tarvok, work, "wait M0\nstate\nframes 240\n", "--no-player", "--audio-out",
                 "silent.wav")
    if any(samples(os.path.join(work, "silent.wav"))):
        failures.append("--no-player still makes sound")
    waited = first_menu_frame(played.stdout) - first_menu_frame(silent.stdout)
    print(f"the player's start-up wait: {waited} frames")
    # 25 ticks of 20 ms, waited in DOS's text mode, whose frames come at 70 a second.
    if not 34 <= waited <= 36:
        failures.append(f"the start-up wait took {waited} frames, not about 35")

    # A file that is no module stops the host before the run, naming the file.
    bogus = os.path.join(work, "not-a-module.mod")
    with open(bogus, "wb") as f:
        f.write(b"just some bytes" * 10)
    refused = run(tarvok, work, "frames 10\n", "--music", bogus)
    if refused.returncode != 2 or bogus not in refused.stderr:
        failures.append(f"a bad module gave {refused.returncode}: {refused.stderr!r}")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
