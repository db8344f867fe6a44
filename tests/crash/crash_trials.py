#!/usr/bin/env python3
"""Crash trials: kill a writer with SIGKILL at random moments and check what it left behind.

The writer (crash_writer) saves notes through the app library the way the editor does and prints
a line for every write once it is committed. After each kill this checks that note.db passes
PRAGMA integrity_check, that every write printed before the kill is on disk (the note's row holds
that edit or a later one), and that the settings boxes reopen with at least the values printed.
The same diary folder is used for every trial, so each start also recovers from the kill before.

  crash_trials.py --writer build/tests/crash/crash_writer --trials 20
  crash_trials.py --writer ... --trials 1000 --seed 7 --keep /tmp/diary   # a longer run
"""
import argparse
import os
import random
import re
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time


class Failure(Exception):
    pass


def run_writer_once(writer, home, first_seq, rng, max_delay, startup_share):
    """Starts a writer, kills it at a random moment, returns (printed lines, killed during start-up)."""
    proc = subprocess.Popen([writer, home, "write", str(first_seq), str(rng.getrandbits(32))],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    lines = []
    first_line = threading.Event()

    def read():
        for raw in proc.stdout:
            lines.append(raw.decode("utf-8", "replace").rstrip("\n"))
            first_line.set()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    early = rng.random() < startup_share
    if early:
        # While the boxes and the database are being opened (and repaired after the last kill).
        time.sleep(rng.uniform(0.0, 0.3))
    else:
        if not first_line.wait(60):
            proc.kill()
            raise Failure("the writer printed nothing within 60 s: "
                          + proc.stderr.read().decode("utf-8", "replace"))
        time.sleep(rng.uniform(0.0, max_delay))
    if proc.poll() is not None:
        raise Failure("the writer ended by itself (%s): %s"
                      % (proc.returncode, proc.stderr.read().decode("utf-8", "replace")))
    proc.send_signal(signal.SIGKILL)
    proc.wait()
    reader.join()
    proc.stderr.close()
    return lines, early and not first_line.is_set()


def check_database(db_path, committed):
    """Integrity and every printed note write; returns the number of lost writes."""
    if not os.path.exists(db_path):
        if committed:
            raise Failure("note.db is gone")
        return 0
    con = sqlite3.connect(db_path)
    try:
        result = [row[0] for row in con.execute("PRAGMA integrity_check")]
        if result != ["ok"]:
            raise Failure("integrity_check: " + "; ".join(result[:5]))
        rows = dict(con.execute("SELECT id, content FROM note"))
    finally:
        con.close()
    lost = 0
    for note_id, seq in committed.items():
        content = rows.get(note_id)
        m = re.match(r"edit (\d+) ", content or "")
        if not m or int(m.group(1)) < seq:
            lost += 1
            print("lost: note %d should hold edit %d or later, has %r"
                  % (note_id, seq, (content or "")[:20]), file=sys.stderr)
    return lost


def check_boxes(writer, home, setting, user):
    """The settings boxes reopen and hold at least the last values printed."""
    out = subprocess.run([writer, home, "check"], capture_output=True, timeout=120)
    if out.returncode != 0:
        raise Failure("the settings boxes do not reopen: " + out.stderr.decode("utf-8", "replace"))
    values = {}
    for line in out.stdout.decode("utf-8", "replace").splitlines():
        key, _, value = line.partition(" ")
        values.setdefault(key, value)
    lost = 0
    if setting and int(values.get("setting", -1)) < setting:
        lost += 1
        print("lost: day goal %d, box has %s" % (setting, values.get("setting")), file=sys.stderr)
    if user and int(values.get("user", -1)) < user:
        lost += 1
        print("lost: user %d, box has %s" % (user, values.get("user")), file=sys.stderr)
    return lost, [v for k, v in values.items() if k == "repaired"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--writer", required=True, help="the built crash_writer")
    parser.add_argument("--trials", type=int, default=20)
    parser.add_argument("--seed", type=int, default=None, help="for a repeatable run (default: random)")
    parser.add_argument("--max-delay", type=float, default=1.0, help="longest run after the first write, s")
    parser.add_argument("--startup-share", type=float, default=0.2, help="share of kills while opening")
    parser.add_argument("--keep", help="diary folder to use and keep (default: a temporary one)")
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else random.randrange(1 << 32)
    rng = random.Random(seed)
    tmp = None
    home = args.keep
    if not home:
        tmp = tempfile.TemporaryDirectory(prefix="crash-trials-")
        home = tmp.name
    os.makedirs(home, exist_ok=True)
    db_path = os.path.join(home, "databases", "note.db")

    committed = {}          # note id -> newest edit printed
    setting = user = 0      # newest values printed
    seq = 1
    writes = lost = early = repaired = trial = 0
    started = time.monotonic()
    try:
        for trial in range(1, args.trials + 1):
            lines, killed_early = run_writer_once(args.writer, home, seq, rng, args.max_delay, args.startup_share)
            early += killed_early
            for line in lines:
                parts = line.split()
                if parts[0] == "note":
                    note_id, n = int(parts[1]), int(parts[2])
                    committed[note_id] = max(committed.get(note_id, 0), n)
                    seq = max(seq, n + 1)
                elif parts[0] == "setting":
                    setting = max(setting, int(parts[1]))
                elif parts[0] == "user":
                    user = max(user, int(parts[1]))
                writes += 1
            lost += check_database(db_path, committed)
            box_lost, notes = check_boxes(args.writer, home, setting, user)
            lost += box_lost
            repaired += len(notes)
            if lost:
                raise Failure("trial %d lost %d committed writes" % (trial, lost))
    except Failure as e:
        print("crash trials FAILED (seed %d): %s" % (seed, e), file=sys.stderr)
        return 1
    finally:
        summary = ("crash trials: %d kills (%d while opening), %d committed writes checked, %d lost, "
                   "%d box repairs, seed %d, %.0f s" % (trial, early, writes, lost, repaired, seed,
                                                       time.monotonic() - started))
        print(summary)
        if tmp:
            tmp.cleanup()
    return 0


if __name__ == "__main__":
    sys.exit(main())
