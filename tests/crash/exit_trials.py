#!/usr/bin/env python3
"""Starts exit_trial many times, several at once, and fails when any run ends other than cleanly.

    python3 tests/crash/exit_trials.py --program build-check/tests/crash/exit_trial --runs 500 --parallel 4
"""
import argparse
import concurrent.futures
import subprocess
import sys
import time


def run_once(program):
    p = subprocess.run([program], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return p.returncode, p.stderr.decode(errors="replace")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--runs", type=int, default=100)
    ap.add_argument("--parallel", type=int, default=4)
    args = ap.parse_args()
    start = time.time()
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.parallel) as pool:
        for code, err in pool.map(lambda _: run_once(args.program), range(args.runs)):
            if code != 0:
                failures.append((code, err))
    print("%d runs, %d at a time: %d ended badly, %.0f s" % (args.runs, args.parallel, len(failures),
                                                             time.time() - start))
    for code, err in failures[:3]:
        print("exit %d:\n%s" % (code, err[-3000:]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
