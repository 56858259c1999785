#!/usr/bin/env python3
"""What the program does at each limit of its address space: run by hand,
figures for docs/PERFORMANCE.md (Memory).

    bench/memory_ladder.py path/to/hladiny [MiB ...]   (fractions too: 12.5)

Each run is run mode 1 from 1221800001 (two blocks of the fast scan, so
that a second lane has work) under `ulimit -v`: at the first level's pause
the threads of the process are counted (2: two lanes; 1: one lane, or the
straightforward scan, which takes seconds here where the fast scan takes a
fraction of one), then the input ends and the run goes to its end. Its
bytes and status are compared with a run without a limit.
"""
import os
import subprocess
import sys
import time

START = b"1\n1221800001\n"


def run(binary, mib):
    limit = f"ulimit -v {int(mib * 1024)}; " if mib else ""
    process = subprocess.Popen(["bash", "-c", limit + f'exec "{binary}"'], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    begin = time.time()
    process.stdin.write(START)
    process.stdin.flush()
    os.set_blocking(process.stdout.fileno(), False)
    out = b""
    threads = None
    while process.poll() is None:
        out += process.stdout.read() or b""
        if b"hladina nalezena" in out and out.endswith(b"\r\n"):
            time.sleep(0.2)  # every lane is up by now
            threads = len(os.listdir(f"/proc/{process.pid}/task"))
            break
        time.sleep(0.005)
    process.stdin.close()
    os.set_blocking(process.stdout.fileno(), True)
    out += process.stdout.read()
    process.wait()
    return out, process.returncode, threads, time.time() - begin


def main():
    binary = sys.argv[1]
    limits = [float(a) for a in sys.argv[2:]] or [32, 16, 14, 13, 12.75, 12.5, 12.25, 12, 8, 7, 6.5]
    reference, status, threads, seconds = run(binary, 0)
    print(f"no limit: status {status}, {threads} threads, {seconds:.2f} s, {len(reference)} bytes")
    for mib in limits:
        out, status, threads, seconds = run(binary, mib)
        verdict = "the same bytes" if out == reference else f"other bytes ({len(out)})"
        print(f"{mib:6.2f} MiB: status {status}, {threads} threads, {seconds:.2f} s, {verdict}")


if __name__ == "__main__":
    main()
