#!/usr/bin/env python3
"""Run the profile program on many mutated decks and collect faults.

run.py KORW FIRST_SEED COUNT OUTDIR [JOBS]
Each variant runs in its own scratch directory with stdin /dev/null, SOURCE_DATE_EPOCH set,
a 10 s time limit and a file-size limit.  A run is a fault when a sanitizer reports, a signal
ends it, it times out, or it exits with anything but 0 or 1.  Faulting decks are kept in
OUTDIR/faults/ with their console output; a summary line per fault goes to OUTDIR/faults.txt.
"""
import concurrent.futures as cf
import glob
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.dirname(os.path.dirname(HERE))


def one(korw, seed, outdir, decks):
    work = os.path.join(outdir, "w", str(seed))
    os.makedirs(work, exist_ok=True)
    deck = os.path.join(work, "deck.dat")
    src = subprocess.run([sys.executable, os.path.join(HERE, "mutate.py"), str(seed), deck] + decks,
                         capture_output=True, text=True).stdout.strip()
    env = dict(os.environ, SOURCE_DATE_EPOCH="0",
               ASAN_OPTIONS="detect_leaks=0:exitcode=99:abort_on_error=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=98")
    try:
        p = subprocess.run(["bash", "-c", "ulimit -f 200000; exec timeout -s KILL 10 \"$0\" INPUT=deck.dat OUTPUT=out.lst", korw],
                           cwd=work, stdin=subprocess.DEVNULL, capture_output=True, env=env)
        rc = p.returncode
        err = p.stderr.decode("latin-1")
    except Exception as e:  # noqa
        rc, err = -999, str(e)
    kind = None
    if "AddressSanitizer" in err:
        m = re.search(r"AddressSanitizer: ([\w-]+)", err)
        kind = "asan " + (m.group(1) if m else "?")
    elif "runtime error:" in err:
        m = re.search(r"(\S+:\d+:\d+): runtime error: ([^\n]*)", err)
        kind = "ubsan " + (m.group(1) + " " + m.group(2) if m else "?")
    elif rc == 137 or rc == -9:
        kind = "timeout"
    elif rc not in (0, 1):
        kind = "exit %d" % rc
    frame = ""
    if kind and kind.startswith("asan"):
        for m in re.finditer(r"#\d+ 0x[0-9a-f]+ in (\S+) (\S+)", err):
            if "/work/main/" in m.group(2) and "/lib/" not in m.group(2).split("/work/main/")[1][:4]:
                frame = m.group(1) + " " + m.group(2).replace(SRC + "/", "")
                break
    result = (seed, src, rc, kind, frame)
    if kind:
        fd = os.path.join(outdir, "faults")
        os.makedirs(fd, exist_ok=True)
        shutil.copy(deck, os.path.join(fd, "%d.dat" % seed))
        with open(os.path.join(fd, "%d.err" % seed), "w") as f:
            f.write(err[-20000:])
    shutil.rmtree(work, ignore_errors=True)
    return result


def main():
    korw, first, count, outdir = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    jobs = int(sys.argv[5]) if len(sys.argv) > 5 else 8
    # FUZZ_DECKS (a glob) narrows the seed decks, e.g. to those with split flow or encroachment.
    decks = sorted(glob.glob(os.environ.get("FUZZ_DECKS", os.path.join(SRC, "examples", "*.dat"))))
    os.makedirs(outdir, exist_ok=True)
    stats = {}
    with cf.ThreadPoolExecutor(jobs) as ex, open(os.path.join(outdir, "faults.txt"), "a") as log:
        for seed, src, rc, kind, frame in ex.map(lambda s: one(korw, s, outdir, decks),
                                                range(first, first + count)):
            stats[rc] = stats.get(rc, 0) + 1
            if kind:
                log.write("%d\t%s\t%s\t%s\t%s\n" % (seed, os.path.basename(src), rc, kind, frame))
                log.flush()
    print("variants", count, "exit codes", stats)


if __name__ == "__main__":
    main()
