#!/usr/bin/env python3
"""Whole-process time of `quillmere code:1.<file>/end` on a large GBK text,
next to `iconv -f GBK -t UTF-8` of the same file, in the same run.

Usage: code_command_bench.py <quillmere> <gbk file> [runs]

Each run converts a fresh copy (the copy is not timed; the command converts
the file in place). Both programs write their output to a file in the same
folder. The program runs without a display, as from a file manager's
context menu. Prints the median of the runs and the ratio.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(argv, env, stdout=subprocess.DEVNULL):
    start = time.perf_counter()
    subprocess.run(argv, env=env, stdout=stdout, check=True)
    return time.perf_counter() - start


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    program, source = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    work = tempfile.mkdtemp(prefix="qm-code-bench-")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["QUILLMERE_HOME"] = work
    try:
        copy = os.path.join(work, "big.txt")
        converted = os.path.join(work, "iconv-out.txt")
        ours, theirs = [], []
        for _ in range(runs):
            shutil.copyfile(source, copy)
            ours.append(timed([program, "code:1." + copy + "/end"], env))
            with open(converted, "wb") as out:
                theirs.append(timed(["iconv", "-f", "GBK", "-t", "UTF-8", source], env, stdout=out))
        # The result must be iconv's output behind a UTF-8 mark.
        with open(copy, "rb") as ours_file, open(converted, "rb") as theirs_file:
            ok = ours_file.read(3) == b"\xef\xbb\xbf" and ours_file.read() == theirs_file.read()
        size = os.path.getsize(source) / (1024 * 1024)
        q, i = statistics.median(ours), statistics.median(theirs)
        print(f"input: {source} ({size:.1f} MiB), {runs} runs, medians")
        print(f"quillmere code:1.<file>/end  {q * 1000:8.0f} ms{'' if ok else '  (OUTPUT WRONG)'}")
        print(f"iconv -f GBK -t UTF-8        {i * 1000:8.0f} ms")
        print(f"ratio                        {q / i:8.2f}  (goal: at most 1.30)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
