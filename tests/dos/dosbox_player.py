#!/usr/bin/env python3
"""TARPLAY.EXE, the resident music player, in DOSBox under a private Xvfb: it loads and reports
DOSBox's Sound Blaster, TARVOK2.EXE then starts with it (by TARVOK.BAT on the SB16) and shows
the headless runner's main menu pixel for pixel, DOSBox's wave capture of the tune follows the
headless runner's WAV, and TARPLAY /U unloads it; and its refusals, one line each.

    dosbox_player.py CASE --tarvok BIN --exe TARVOK2.EXE --player TARPLAY.EXE --module MOD
                     --resources FILE --screen-dump EXE --no-mouse EXE --hook-2f EXE --batch TARVOK.BAT
                     --work DIR
    CASE: tune-sb16 | tune-sbpro | refusals

The two mixers differ (libopenmpt at 44.1 kHz with interpolation, TARPLAY at 22 kHz without),
so samples are not compared. Both recordings become envelopes of 10 ms windows of the mono mix:
the loudness (RMS, dBFS) and the loudness of its first difference, which follows the drums.
They are aligned by the loudness, and then over TUNE_S seconds from the start of the music:
  - DOSBox's recording is not silent: RMS above MIN_RMS_DB;
  - the loudness envelopes, in 50 ms windows, correlate by at least MIN_CORRELATION, and after
    each is moved to its mean they differ by at most MAX_MEAN_DIFF_DB on average;
  - note onsets (a rise of ONSET_RISE_DB in the first difference's envelope) match: at least
    MIN_ONSETS_MATCHED of each side's onsets have one on the other side within ONSET_SLACK_S.

Exit status: 0 when everything matched, 1 on a mismatch, 2 when the harness could not run.
"""
import argparse
import array
import glob
import math
import os
import re
import signal
import subprocess
import sys
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dosbox_harness as harness  # noqa: E402
from dosbox_harness import HarnessError, Mismatch, log  # noqa: E402

TUNE_S = 20.0
WINDOW_S = 0.010
MIN_RMS_DB = -40.0
MIN_CORRELATION = 0.90
MAX_MEAN_DIFF_DB = 3.0
ONSET_RISE_DB = 6.0
ONSET_FLOOR_DB = -60.0
ONSET_SLACK_S = 0.020
MIN_ONSETS_MATCHED = 0.90
ALIGN_SEARCH_S = 0.5
# The card's ring: 8 blocks of 128 samples. A block played again a ring later, a quarter of it
# or more, louder than -42 dBFS at its peak, is a block the mixer did not write in time.
RING_SAMPLES = 1024
REPEAT_MIN_FRAMES = 64
REPEAT_MIN_PEAK = 256
# A fixed speed (a fast 486): with cycles=max DOSBox slows the emulated CPU down when the host is
# busy, and the player, starved, would fall behind the card. At a fixed speed a busy host slows
# emulated time instead, the recording stays whole, and the harness waits for it by its length.
CYCLES = "fixed 10000"
CAPTURE_BYTES_PER_S = 44100 * 4
CAPTURE_TIMEOUT_S = 90
FRAMES_PER_S = 60

SB16 = r"on the Sound Blaster 16 at 220h, IRQ 7, DMA 5: 22,050 Hz 16-bit mono"
SBPRO = r"on the Sound Blaster Pro at 220h, IRQ 7, DMA 1: 22,222 Hz 8-bit mono"
CARDS = {"tune-sb16": ("sb16", None), "tune-sbpro": ("sbpro2", SBPRO)}
LOAD_LINE = r'^TARPLAY: C:\\TARVOK2\.MOD \("tarvok #2", 4 channels\) {card}; (\d+) KiB resident$'

CONF = """[sdl]
fullscreen=false
output=surface
autolock=true
usescancodes=false
waitonerror=false
[dosbox]
machine=svga_s3
captures={{captures}}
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
nosound=false
rate=44100
[sblaster]
sbtype={sbtype}
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[dos]
xms=true
ems=true
umb=true
[autoexec]
@echo off
mount c "{{drive}}"
c:
{commands}
exit
"""

# On the SB16 the magazine starts as a reader starts it, by TARVOK.BAT, which unloads the player
# when the magazine ends; on the SB Pro step by step, with TARPLAY's lines kept.
BATCH_COMMANDS = """NOMOUSE.EXE
pause
call TARVOK.BAT
TARPLAY /U > UNLOAD2.TXT"""
STEP_COMMANDS = """TARPLAY > LOAD.TXT
pause
NOMOUSE.EXE
TARVOK2.EXE
TARPLAY /U > UNLOAD.TXT
TARPLAY /U > UNLOAD2.TXT"""

# Each refusal: the BLASTER it runs with, the command, and the line it must print (exit code 1).
REFUSALS = [
    ("", "TARPLAY", r"no BLASTER variable: set it as the card's set-up does"),
    ("A220 I4 D1 H5 T6", "TARPLAY", r"BLASTER=A220 I4 D1 H5 T6: its IRQ \(I\) is not one a Sound Blaster takes"),
    ("A240 I7 D1 H5 T6", "TARPLAY", r"no Sound Blaster answers at port 240h \(BLASTER=A240 I7 D1 H5 T6\)"),
    ("A220 I5 D1 H5 T6", "TARPLAY", r"the Sound Blaster 16 at 220h plays nothing: no interrupt on IRQ 5 from DMA 5"),
    ("A220 I7 D1 H5 T6", "TARPLAY NOPE.MOD", r"NOPE\.MOD: cannot be opened"),
    ("A220 I7 D1 H5 T6", "TARPLAY TARVOK2.EXE", r"TARVOK2\.EXE: not a ProTracker module of 31 samples"),
    ("A220 I7 D1 H5 T6", "TARPLAY FFORDER.MOD",
     r"FFORDER\.MOD: not an order list TARPLAY plays \(1-128 orders of patterns 0-127\)"),
    ("A220 I7 D1 H5 T6", "TARPLAY /U", r"not loaded; nothing to unload"),
    ("A220 I7 D1 H5 T6", "TARPLAY /X", r"unknown option /X"),
]


# ---------------------------------------------------------------------------- sound
def envelopes(path):
    """(loudness, first-difference loudness) per 10 ms window of the mono mix, in dBFS."""
    with wave.open(path, "rb") as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        if width != 2:
            raise HarnessError(f"{path}: {8 * width}-bit samples, not 16")
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    n = int(rate * WINDOW_S)
    step = n * channels

    def db(total):
        rms = math.sqrt(total / n) / 32768
        return 20 * math.log10(rms) if rms > 10 ** -4.5 else -90.0

    loud, diff, previous = [], [], 0.0
    for start in range(0, len(data) - step + 1, step):
        total = total_diff = 0.0
        for i in range(start, start + step, channels):
            v = sum(data[i:i + channels]) / channels
            d = v - previous
            previous = v
            total += v * v
            total_diff += d * d
        loud.append(db(total))
        diff.append(db(total_diff))
    return loud, diff


def correlation(a, b):
    n = min(len(a), len(b))
    ma, mb = sum(a[:n]) / n, sum(b[:n]) / n
    sa = math.sqrt(sum((x - ma) ** 2 for x in a[:n]))
    sb = math.sqrt(sum((y - mb) ** 2 for y in b[:n]))
    if sa == 0 or sb == 0:
        return 0.0
    return sum((x - ma) * (y - mb) for x, y in zip(a[:n], b[:n])) / (sa * sb)


def coarse(envelope, windows=5):
    """Power mean over `windows` windows, in dB."""
    return [10 * math.log10(sum(10 ** (v / 10) for v in envelope[i:i + windows]) / windows)
            for i in range(0, len(envelope) - windows + 1, windows)]


def onsets(envelope):
    found = []
    for i in range(2, len(envelope)):
        if envelope[i] > ONSET_FLOOR_DB and envelope[i] - min(envelope[i - 1], envelope[i - 2]) > ONSET_RISE_DB:
            if not found or i - found[-1] > 3:
                found.append(i)
    return found


def first_sound(envelope, floor_db=-60.0):
    return next((i for i, v in enumerate(envelope) if v > floor_db), None)


def repeated_blocks(path):
    """Stretches of DOSBox's recording that repeat, sample for sample, what the card played one
    ring (RING_SAMPLES at the card's rate) before: the card playing a block the mixer had not
    written again. DOSBox doubles the SB16's 22,050 Hz exactly, so a repeat is exact there.
    Returns (start s, frames) of each stretch of at least REPEAT_MIN_FRAMES frames that is not
    near silence."""
    with wave.open(path, "rb") as w:
        rate, channels = w.getframerate(), w.getnchannels()
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    frames = [data[i] for i in range(0, len(data), channels)]
    lag = RING_SAMPLES * rate // 22050
    found, run, peak = [], 0, 0
    for i in range(lag, len(frames) + 1):
        if i < len(frames) and frames[i] == frames[i - lag]:
            run += 1
            peak = max(peak, abs(frames[i]))
            continue
        if run >= REPEAT_MIN_FRAMES and peak > REPEAT_MIN_PEAK:
            found.append(((i - run) / rate, run))
        run, peak = 0, 0
    return found


def compare_sound(dosbox_wav, headless_wav):
    dos_loud, dos_diff = envelopes(dosbox_wav)
    head_loud, head_diff = envelopes(headless_wav)
    span = int(TUNE_S / WINDOW_S)
    d0, h0 = first_sound(dos_loud), first_sound(head_loud)
    if d0 is None:
        raise Mismatch(f"DOSBox's recording is silent: {dosbox_wav}")
    if h0 is None:
        raise HarnessError(f"the headless WAV is silent: {headless_wav}")
    reference = coarse(head_loud[h0:h0 + span])
    best = None
    search = int(ALIGN_SEARCH_S / WINDOW_S)
    for shift in range(-search, search + 1):
        start = d0 + shift
        if start < 0 or start + span > len(dos_loud):
            continue
        c = correlation(coarse(dos_loud[start:start + span]), reference)
        if best is None or c > best[0]:
            best = (c, start)
    if best is None:
        raise Mismatch(f"DOSBox recorded {len(dos_loud) * WINDOW_S:.1f} s, too little to hold "
                       f"{TUNE_S:.0f} s of the tune from {d0 * WINDOW_S:.2f} s")
    corr, start = best
    a, b = coarse(dos_loud[start:start + span]), reference
    ma, mb = sum(a) / len(a), sum(b) / len(b)
    mean_diff = sum(abs((x - ma) - (y - mb)) for x, y in zip(a, b)) / len(a)
    rms_db = 10 * math.log10(sum(10 ** (v / 10) for v in dos_loud[start:start + span]) / span)
    head_rms_db = 10 * math.log10(sum(10 ** (v / 10) for v in head_loud[h0:h0 + span]) / span)
    oa, ob = onsets(dos_diff[start:start + span]), onsets(head_diff[h0:h0 + span])
    slack = round(ONSET_SLACK_S / WINDOW_S)
    dos_matched = sum(1 for o in oa if any(abs(o - p) <= slack for p in ob))
    head_matched = sum(1 for o in ob if any(abs(o - p) <= slack for p in oa))
    log(f"tune: music from {start * WINDOW_S:.2f} s of DOSBox's recording; RMS {rms_db:.1f} dBFS "
        f"(headless {head_rms_db:.1f}); envelope correlation {corr:.3f}, mean difference "
        f"{mean_diff:.2f} dB; onsets DOSBox {len(oa)}, headless {len(ob)}, matched "
        f"{dos_matched} and {head_matched} within {ONSET_SLACK_S * 1000:.0f} ms")
    problems = []
    if rms_db < MIN_RMS_DB:
        problems.append(f"RMS {rms_db:.1f} dBFS is below {MIN_RMS_DB}")
    if corr < MIN_CORRELATION:
        problems.append(f"envelope correlation {corr:.3f} below {MIN_CORRELATION}")
    if mean_diff > MAX_MEAN_DIFF_DB:
        problems.append(f"envelopes differ by {mean_diff:.2f} dB on average, over {MAX_MEAN_DIFF_DB}")
    if not ob or head_matched < MIN_ONSETS_MATCHED * len(ob) or dos_matched < MIN_ONSETS_MATCHED * len(oa):
        problems.append(f"onsets: {head_matched} of the headless {len(ob)} and {dos_matched} of "
                        f"DOSBox's {len(oa)} matched")
    if problems:
        raise Mismatch("the tune differs: " + "; ".join(problems) +
                       f" ({dosbox_wav} against {headless_wav})")


# ---------------------------------------------------------------------------- DOSBox
def read_text(box, name, deadline_s=30):
    path = os.path.join(box.drive, name)
    deadline = time.monotonic() + deadline_s
    # DOS creates the file at the redirection and writes the line later.
    while (not os.path.exists(path) or os.path.getsize(path) == 0) and time.monotonic() < deadline:
        time.sleep(0.05)
    if not os.path.exists(path):
        raise Mismatch(f"{name} was not written")
    time.sleep(0.2)
    return open(path, "rb").read().decode("cp437").replace("\r", "").rstrip("\n")


def wait_for_exit(box, timeout_s=30):
    deadline = time.monotonic() + timeout_s
    while box.dosbox.poll() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    if box.dosbox.poll() is None:
        raise Mismatch("DOSBox did not finish its commands")


def expect_screen_after_text(box, name, shot, timeout_s=15):
    """The start-up waits for the player's ticks in text mode first: the screen is compared
    once DOSBox shows the 360 x 480 mode."""
    deadline = time.monotonic() + timeout_s
    while True:
        try:
            return box.expect_screen(name, shot)
        except Mismatch as m:
            if "not the 720 x 480" not in str(m) or time.monotonic() > deadline:
                raise
            time.sleep(0.2)


def wave_capture(box):
    """Toggles DOSBox's wave capture (Ctrl+F6)."""
    box.xdotool("windowfocus", box.window)
    box.xdotool("key", "ctrl+F6")


def wait_for_recording(box, seconds):
    """Waits until DOSBox's wave capture holds `seconds` of emulated time."""
    deadline = time.monotonic() + CAPTURE_TIMEOUT_S
    while time.monotonic() < deadline:
        captured = glob.glob(os.path.join(box.captures, "*.wav"))
        if captured and os.path.getsize(captured[0]) >= seconds * CAPTURE_BYTES_PER_S:
            return
        time.sleep(0.2)
    raise Mismatch(f"DOSBox did not record {seconds:.0f} s of sound in {CAPTURE_TIMEOUT_S} s")


def start_wave_capture(box):
    """Starts DOSBox's wave capture; a window that has just opened may miss the first key."""
    for _ in range(5):
        wave_capture(box)
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            if glob.glob(os.path.join(box.captures, "*.wav")):
                return
            time.sleep(0.05)
    raise HarnessError("DOSBox does not start its wave capture")


def case_tune(args, work, case):
    sbtype, card = CARDS[case]
    frames = int((TUNE_S + 3) * FRAMES_PER_S)
    shot = os.path.join(work, "headless_main_menu.png")
    head_wav = os.path.join(work, "headless.wav")
    result = subprocess.run(
        [args.tarvok, "--headless", "--no-mouse", "--dir", os.path.dirname(args.resources),
         "--music", args.module, "--audio-out", head_wav, "--script", "-"],
        input=f"wait M0\nshot {shot}\nframes {frames}\n", capture_output=True, text=True,
        timeout=120)
    if result.returncode != 0:
        raise HarnessError(f"headless runner exit {result.returncode}:\n{result.stdout}{result.stderr}")

    conf = CONF.format(sbtype=sbtype, cycles=CYCLES,
                       commands=BATCH_COMMANDS if card is None else STEP_COMMANDS)
    box = harness.DosBox(args, work, with_resources=True, conf=conf,
                         files=(args.player, args.module, args.batch))
    try:
        if card is not None:
            load = read_text(box, "LOAD.TXT")
            log(f"load: {load}")
            if not re.match(LOAD_LINE.format(card=card), load):
                raise Mismatch(f"TARPLAY's line is {load!r}, expected one with {card!r}")
        start_wave_capture(box)
        box.press("space")  # past the pause: the magazine starts
        expect_screen_after_text(box, "main_menu", shot)
        wait_for_recording(box, TUNE_S + 3.0)
        wave_capture(box)
        time.sleep(0.3)
        box.press("Escape", harness.EXIT_HOLD_S)
        wait_for_exit(box)
    finally:
        box.close()
    if card is not None:
        unload = read_text(box, "UNLOAD.TXT")
        log(f"unload: {unload}")
        if not re.match(r"^TARPLAY: unloaded; (\d+) KiB free again$", unload):
            raise Mismatch(f"TARPLAY /U said {unload!r}")
    again = read_text(box, "UNLOAD2.TXT")
    log(f"TARPLAY /U after the magazine: {again}")
    if again != "TARPLAY: not loaded; nothing to unload":
        raise Mismatch(f"TARPLAY /U after the magazine said {again!r}: the player stayed")
    captured = sorted(glob.glob(os.path.join(box.captures, "*.wav")))
    if not captured:
        raise Mismatch("DOSBox wrote no wave capture")
    compare_sound(captured[0], head_wav)
    if sbtype == "sb16":
        repeats = repeated_blocks(captured[0])
        log(f"stretches played again a ring later: {len(repeats)}")
        if repeats:
            listed = ", ".join(f"{t:.3f} s ({n} frames)" for t, n in repeats[:10])
            raise Mismatch(f"DOSBox's recording repeats what the card played a ring before at "
                           f"{listed}: blocks the mixer did not write in time ({captured[0]})")


def case_refusals(args, work):
    lines = []
    for i, (blaster, command, _) in enumerate(REFUSALS):
        lines += [f"set BLASTER={blaster}", f"{command} > REFUSE{i}.TXT",
                  f"if errorlevel 1 echo exit 1>> REFUSE{i}.TXT",
                  f"if errorlevel 2 echo exit 2 or more>> REFUSE{i}.TXT"]
    # Loaded, loaded again, and held by a block of memory taken above it.
    lines += ["set BLASTER=A220 I7 D1 H5 T6", "TARPLAY > LOAD.TXT", "TARPLAY > AGAIN.TXT",
              "if errorlevel 2 echo exit 2>> AGAIN.TXT", "LOADFIX -64", "TARPLAY /U > HELD.TXT",
              "LOADFIX -F", "TARPLAY /U > UNLOAD.TXT",
              # Loaded again, and a program after it takes int 2Fh.
              "TARPLAY > NUL", "HOOK2F.EXE", "TARPLAY /U > HOOKED.TXT", "TARPLAY > AFTER.TXT"]
    conf = CONF.format(sbtype="sb16", cycles=CYCLES, commands="\n".join(lines))
    # The tune with FFh as its last stored order: 256 patterns, past ProTracker's 128.
    ff_order = os.path.join(work, "FFORDER.MOD")
    tune = bytearray(open(args.module, "rb").read())
    tune[952 + 127] = 0xFF
    open(ff_order, "wb").write(tune)
    box = harness.DosBox(args, work, with_resources=False, conf=conf,
                         files=(args.player, args.module, args.hook_2f, ff_order))
    try:
        wait_for_exit(box, 60)
    finally:
        box.close()
    for i, (blaster, command, expected) in enumerate(REFUSALS):
        text = read_text(box, f"REFUSE{i}.TXT", 1)
        log(f"BLASTER={blaster} {command}: {text!r}")
        said = text.split("\n")
        if len(said) != 2 or said[1] != "exit 1" or not re.match("TARPLAY: .*" + expected, said[0]):
            raise Mismatch(f"{command} with BLASTER={blaster!r} printed {text!r}; expected one "
                           f"line matching {expected!r} and exit code 1")
    load, again, held, unload = (read_text(box, n, 1) for n in
                                 ("LOAD.TXT", "AGAIN.TXT", "HELD.TXT", "UNLOAD.TXT"))
    log(f"load: {load!r}; again: {again!r}; held: {held!r}; unload: {unload!r}")
    if not re.match(LOAD_LINE.format(card=SB16), load):
        raise Mismatch(f"TARPLAY's line is {load!r}, expected one with {SB16!r}")
    if again != "TARPLAY: already loaded (TARPLAY /U unloads it)\nexit 2":
        raise Mismatch(f"a second TARPLAY printed {again!r}")
    if not re.match(r"TARPLAY: not unloaded: .* was loaded after it and is still resident", held):
        raise Mismatch(f"TARPLAY /U under another program's memory printed {held!r}")
    if not unload.startswith("TARPLAY: unloaded;"):
        raise Mismatch(f"TARPLAY /U printed {unload!r}")
    hooked, after = read_text(box, "HOOKED.TXT", 1), read_text(box, "AFTER.TXT", 1)
    log(f"under a later int 2Fh hook: {hooked!r}; loading again: {after!r}")
    if "not unloaded: a program loaded after it has taken interrupt 2Fh" not in hooked:
        raise Mismatch(f"TARPLAY /U under a later int 2Fh hook printed {hooked!r}")
    if after != "TARPLAY: already loaded (TARPLAY /U unloads it)":
        raise Mismatch(f"after the refused unload TARPLAY printed {after!r}: the player went")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("case", choices=sorted(list(CARDS) + ["refusals"]))
    for option in ("--tarvok", "--exe", "--player", "--module", "--resources", "--screen-dump",
                   "--no-mouse", "--hook-2f", "--batch", "--work"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(2))
    os.makedirs(args.work, exist_ok=True)
    for path in (args.tarvok, args.exe, args.player, args.module, args.resources, args.no_mouse,
                 args.hook_2f, args.batch):
        if not os.path.exists(path):
            print(f"dosbox_player: {path} does not exist", file=sys.stderr)
            return 2
    try:
        work = os.path.abspath(args.work)
        if args.case == "refusals":
            case_refusals(args, work)
        else:
            case_tune(args, work, args.case)
    except Mismatch as m:
        print(f"MISMATCH: {m}", file=sys.stderr)
        return 1
    except HarnessError as e:
        print(f"dosbox_player: {e}", file=sys.stderr)
        return 2
    log("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
