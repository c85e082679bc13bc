#!/usr/bin/env python3
"""End-to-end checks that run the real `tarvok` binary.

  e2e.py script TARVOK SCRIPT WORKDIR       run one script headless and check what it says of
                                            itself in its header comments
  e2e.py determinism TARVOK SCRIPT WORKDIR  run a script in two processes; traces, sound and
                                            every PNG must be identical

Header comments a script may carry (before its first command):
  # status: N              the exit status tarvok must end with (default 0)
  # args: ...              more command-line options
  # dir: empty             run with --dir pointing at an empty directory
  # stdout: FILE           standard output must equal FILE (beside the script)
  # stderr-contains: TEXT  standard error must contain TEXT (may repeat)
"""
import filecmp
import os
import shlex
import shutil
import subprocess
import sys


def header(script):
    directives = {"status": "0", "args": "", "dir": "", "stdout": "", "stderr-contains": []}
    with open(script, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                break
            body = line.lstrip("#").strip()
            key, sep, value = body.partition(":")
            key = key.strip()
            if not sep or key not in directives:
                continue
            if key == "stderr-contains":
                directives[key].append(value.strip())
            else:
                directives[key] = value.strip()
    return directives


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def run(tarvok, script, work, extra=()):
    d = header(script)
    args = [tarvok, "--headless", "--script", script] + shlex.split(d["args"]) + list(extra)
    if d["dir"] == "empty":
        args += ["--dir", fresh(os.path.join(work, "empty-dir"))]
    proc = subprocess.run(args, cwd=work, capture_output=True, text=True, timeout=600)
    return d, proc


def fail(message, proc=None):
    print("FAIL:", message)
    if proc is not None:
        print("--- stdout ---\n" + proc.stdout + "--- stderr ---\n" + proc.stderr)
    sys.exit(1)


def check_script(tarvok, script, work):
    fresh(work)
    d, proc = run(tarvok, script, work)
    if proc.returncode != int(d["status"]):
        fail(f"exit status {proc.returncode}, expected {d['status']}", proc)
    if d["stdout"]:
        with open(os.path.join(os.path.dirname(script), d["stdout"]), encoding="utf-8") as f:
            expected = f.read()
        if proc.stdout != expected:
            fail("standard output differs from " + d["stdout"], proc)
    for text in d["stderr-contains"]:
        if text not in proc.stderr:
            fail("standard error lacks: " + text, proc)
    print(proc.stdout + proc.stderr, end="")


def check_determinism(tarvok, script, work):
    outputs = []
    for name in ("first", "second"):
        place = fresh(os.path.join(work, name))
        d, proc = run(tarvok, script, place, ["--trace", "trace.txt", "--audio-out", "sound.wav"])
        if proc.returncode != int(d["status"]):
            fail(f"{name} run: exit status {proc.returncode}, expected {d['status']}", proc)
        outputs.append((place, proc.stdout))
    (first, out1), (second, out2) = outputs
    if out1 != out2:
        fail("standard output differs between the runs:\n" + out1 + "\n---\n" + out2)
    files = sorted(os.listdir(first))
    if sorted(os.listdir(second)) != files:
        fail(f"the runs wrote different files: {files} / {sorted(os.listdir(second))}")
    pngs = [f for f in files if f.endswith(".png")]
    if not pngs:
        fail("the script took no shots")
    for name in files:
        if not filecmp.cmp(os.path.join(first, name), os.path.join(second, name), shallow=False):
            fail(f"{name} differs between the runs")
    with open(os.path.join(first, "trace.txt")) as f:
        frames = sum(1 for _ in f)
    print(f"identical in two processes: {frames} trace lines, sound, {len(pngs)} PNGs")


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("script", "determinism"):
        print(__doc__)
        sys.exit(2)
    mode, tarvok, script, work = sys.argv[1:]
    script = os.path.abspath(script)
    work = os.path.abspath(work)
    if mode == "script":
        check_script(tarvok, script, work)
    else:
        check_determinism(tarvok, script, work)


if __name__ == "__main__":
    main()
