#!/usr/bin/env python3
"""Kills the programs with SIGKILL at random moments while they save, and checks what is left.

    tests/e2e/kill_during_saves.py BUILD_DIR [TRIALS]

For each kind of save (an option set from "S - Save Options", grubo.opt with GRUBO.dat from the
same dialog given an empty name, an arena from the editor's Alt+S) the program runs a script of a
hundred saves and is killed at a random moment of it, TRIALS times (200 by default). After every
kill the saved file must be whole (one of the contents a save can give), and after the next start
of the program no temporary file of it may be left. Exit code 1 on the first file that is not.
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TEMPORARY_PREFIX = ".grubo-save-"


def game_script(empty_name):
    lines = ["1 tap 57"]
    tick = 80
    for _ in range(100):
        lines.append(f"{tick} tap 31")  # S - Save Options
        tick += 6
        for _ in range(5):  # away with the GRUBO the dialog starts with
            lines.append(f"{tick} tap 14")
            tick += 2
        if not empty_name:
            lines.append(f"{tick} type MINE")
            tick += 6
        lines.append(f"{tick} tap 28")
        tick += 6
    return "\n".join(lines) + "\n"


def editor_script():
    lines = []
    tick = 5
    for i in range(100):
        lines.append(f"{tick} mouse {200 + i * 3} {100 + i % 50} 1")  # dig, so each save differs
        lines.append(f"{tick + 2} mouse {200 + i * 3} {100 + i % 50} 0")
        tick += 4
        lines.append(f"{tick} press 56")  # Alt+S, Enter
        lines.append(f"{tick + 1} tap 31")
        lines.append(f"{tick + 2} release 56")
        lines.append(f"{tick + 4} tap 28")
        tick += 8
    return "\n".join(lines) + "\n"


def default_set(build):
    # A valid set to start from: the one a first run of the game leaves.
    d = tempfile.mkdtemp(prefix="grubo-kill-default-")
    copy_banks(build, d)
    run(build, "grubo", d, "1 tap 57\n100 tap 1\n110 tap 28\n", [])
    with open(os.path.join(d, "GRUBO.dat"), "rb") as f:
        data = f.read()
    shutil.rmtree(d)
    return data


def copy_banks(build, d):
    for bank in ("grubo.chr", "GRUBO.SND"):
        shutil.copy(os.path.join(build, "data", bank), d)


def environment(script):
    env = dict(os.environ, GRUBO_HEADLESS="1", GRUBO_SCRIPT=script)
    env.pop("BLASTER", None)
    return env


def run(build, program, d, script, args):
    path = os.path.join(d, "input.txt")
    with open(path, "w") as f:
        f.write(script)
    return subprocess.run([os.path.join(build, program)] + args, cwd=d, env=environment(path),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode


def temporaries(d):
    return [n for n in os.listdir(d) if n.startswith(TEMPORARY_PREFIX)]


def main():
    build = os.path.abspath(sys.argv[1])
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    dat = default_set(build)
    kinds = [
        # name, program, args, script, starting files, file checked, its valid contents (None: any
        # of the right size), restart script
        ("option set", "grubo", [], game_script(False), {"MINE.dat": dat}, "MINE.dat", None, 155),
        ("grubo.opt", "grubo", [], game_script(True), {"grubo.opt": b"MINE\r\n", "MINE.dat": dat},
         "grubo.opt", {b"MINE\r\n", b"GRUBO\r\n"}, None),
        ("arena", "grubolev", ["cave"], editor_script(), {"CAVE.lev": bytes([12]) * 176400}, "CAVE.lev",
         None, 176400),
    ]
    rng = random.Random(int(os.environ.get("KILL_SEED", "17")))
    failed = False
    for name, program, args, script, files, checked, valid, size in kinds:
        d = tempfile.mkdtemp(prefix="grubo-kill-")
        copy_banks(build, d)
        start = time.monotonic()
        run(build, program, d, script, args)
        duration = time.monotonic() - start
        caught = 0  # kills that left a temporary file behind: the kill fell inside a save
        for _ in range(trials):
            for f, data in files.items():
                with open(os.path.join(d, f), "wb") as out:
                    out.write(data)
            path = os.path.join(d, "input.txt")
            with open(path, "w") as f:
                f.write(script)
            p = subprocess.Popen([os.path.join(build, program)] + args, cwd=d, env=environment(path),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0.01, duration))
            p.send_signal(signal.SIGKILL)
            p.wait()
            with open(os.path.join(d, checked), "rb") as f:
                data = f.read()
            whole = data in valid if valid else len(data) == size
            if not whole:
                print(f"{name}: {checked} is not whole after a kill ({len(data)} bytes)")
                failed = True
            if temporaries(d):
                caught += 1
            # The next start clears what the killed run left.
            run(build, program, d, "", args)
            if temporaries(d):
                print(f"{name}: temporary files left after the next start: {temporaries(d)}")
                failed = True
        print(f"{name}: {trials} kills over a run of {duration:.2f} s, {caught} of them during a write; "
              f"every {checked} whole, no temporary file after the next start" if not failed else f"{name}: FAILED")
        shutil.rmtree(d)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
