#!/usr/bin/env python3
"""Runs the benchmarks that set the library beside its peers and limits, and prints the
table of ratios: each program once, pinned to one core, every benchmark repeated with
the repetitions interleaved at random, the median of the repetitions taken and their
spread ((max - min) / median) shown.

    python3 bench/goals.py BUILD_DIR [--core N] [--repetitions R] [--quick]
                                     [--compare REF]

BUILD_DIR is a Release build with the benchmarks (BUILD_DIR/bench/bench_*), for example
`cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target
benchmarks` (the library and the benchmark programs only).

The table printed is also what --compare reads: save it (`goals.py build-rel > ref.md`),
change the library, and `goals.py build-rel --compare ref.md` runs the goals again, each
library benchmark interleaved with its peer as always, and prints each ratio as saved and
as measured now, with the peer's rate then and now (a peer that moved says the machine
did). A ratio holds its peer's speed fixed, so it is the figure to compare across runs.

--quick makes one short repetition of each benchmark, for a record such as CI prints; it
always exits 0. Otherwise the exit status is 1 when a goal is not met.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys

# work, program, library benchmark, peer or reference benchmark, goal (library rate /
# peer rate at least this, None for a row kept as a record)
ROWS = [
    ("LL2EN, transverse Mercator, 10 M points, vs PROJ tmerc +approx", "bench_projection",
     "BM_LL2EN/real_time", "BM_Proj/tmerc_approx_fwd/real_time", 2.0),
    ("EN2LL, transverse Mercator, 10 M points, vs PROJ tmerc +approx", "bench_projection",
     "BM_EN2LL/real_time", "BM_Proj/tmerc_approx_inv/real_time", 1.6),
    ("IGRF10, D, I, F and rates, 1 M geodetic points", "bench_igrf",
     "BM_Igrf10", "BM_ReferenceSynthesis", 3.0),
    ("CUBVAL, 1 M points in order, nearly even breaks", "bench_spline",
     "BM_Cubval_Ordered", "BM_Gsl_Cspline_EvalOrdered", 1.2),
    ("CUBVAL, 1 M points in random order, nearly even breaks", "bench_spline",
     "BM_Cubval_Random", "BM_Gsl_Cspline_EvalRandom", 1.0),
    ("CUBVAL, in order, breaks spaced 1 to 3 at random", "bench_spline",
     "BM_Cubval_OrderedUneven", "BM_Gsl_Cspline_EvalOrderedUneven", 1.2),
    ("CUBVAL, random order, breaks spaced 1 to 3 at random", "bench_spline",
     "BM_Cubval_RandomUneven", "BM_Gsl_Cspline_EvalRandomUneven", 1.0),
    ("CUBVAL, in order, skewed breaks", "bench_spline",
     "BM_Cubval_OrderedSkewed", "BM_Gsl_Cspline_EvalOrderedSkewed", 1.2),
    ("CUBVAL, random order, skewed breaks", "bench_spline",
     "BM_Cubval_RandomSkewed", "BM_Gsl_Cspline_EvalRandomSkewed", 1.0),
    ("IBMTOSINGLE, 64 Mi words to a separate array, vs memcpy", "bench_ibm_float",
     "BM_IBMTOSINGLE_separate/real_time", "BM_memcpy/real_time", 0.8),
    ("IBMTOSINGLE, 64 Mi words in place, vs memcpy", "bench_ibm_float",
     "BM_IBMTOSINGLE_in_place/real_time", "BM_memcpy/real_time", 0.8),
]

HEADER = "| work | library | peer or reference | ratio | goal | spread library / peer |"


def rate(run):
    for key in ("items_per_second", "bytes_per_second"):
        if key in run:
            return run[key]
    raise KeyError("no rate in " + run["name"])


def run_program(path, names, core, reps, quick):
    filt = "^(" + "|".join(re.escape(n) for n in names) + ")$"
    cmd = ["taskset", "-c", str(core), path, "--benchmark_filter=" + filt,
           "--benchmark_repetitions=%d" % reps, "--benchmark_enable_random_interleaving=true",
           "--benchmark_format=json"]
    if quick:
        cmd.append("--benchmark_min_time=0.05")
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    rates = {}
    for r in json.loads(out)["benchmarks"]:
        if r.get("run_type") == "iteration" and not r.get("error_occurred"):
            rates.setdefault(r["run_name"], []).append(rate(r))
    return rates


UNITS = (("G", 1e9), ("M", 1e6), ("k", 1e3))


def fmt(x):
    for unit, f in UNITS:
        if x >= f:
            return "%.3g %s" % (x / f, unit)
    return "%.3g" % x


def parse_rate(text):
    """A rate as fmt writes it, with its "/s": "12.9 M/s" -> 12.9e6."""
    m = re.fullmatch(r"\s*([0-9.eE+-]+)\s*([GMk]?)/s\s*", text)
    if not m:
        return None
    return float(m.group(1)) * dict(UNITS).get(m.group(2), 1.0)


def read_table(path):
    """The rows of a saved table: work -> (library rate, peer rate, ratio)."""
    saved = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 4 or cells[0] in ("work", "") or set(cells[0]) <= set("-"):
                continue
            try:
                ratio = float(cells[3])
            except ValueError:
                continue
            saved[cells[0]] = (parse_rate(cells[1]), parse_rate(cells[2]), ratio)
    return saved


def measure(build, core, reps, quick):
    programs = {}
    for _, prog, lib, peer, _ in ROWS:
        programs.setdefault(prog, set()).update([lib, peer])
    rates = {}
    for prog, names in programs.items():
        path = os.path.join(build, "bench", prog)
        if not os.access(path, os.X_OK):
            print("goals: %s not built, its rows are missing" % path, file=sys.stderr)
            continue
        rates.update(run_program(path, sorted(names), core, reps, quick))
    results = []
    for work, _, lib, peer, goal in ROWS:
        if lib not in rates or peer not in rates:
            results.append((work, goal, None))
            continue
        ml, mp = statistics.median(rates[lib]), statistics.median(rates[peer])
        sl = (max(rates[lib]) - min(rates[lib])) / ml
        sp = (max(rates[peer]) - min(rates[peer])) / mp
        results.append((work, goal, (ml, mp, ml / mp, sl, sp)))
    return results


def goal_text(goal, ratio):
    if goal is None:
        return "-", True
    met = ratio >= goal
    return ">= %.1f %s" % (goal, "met" if met else "NOT met"), met


def spread_text(sl, sp, reps):
    return "%.0f%% / %.0f%%" % (100 * sl, 100 * sp) if reps > 1 else "- (one run)"


def print_table(results, reps):
    print(HEADER)
    print("|---|---|---|---|---|---|")
    ok = True
    for work, goal, m in results:
        if m is None:
            print("| %s | missing | missing | | | |" % work)
            ok = False
            continue
        ml, mp, ratio, sl, sp = m
        text, met = goal_text(goal, ratio)
        ok = ok and met
        print("| %s | %s/s | %s/s | %.2f | %s | %s |" % (
            work, fmt(ml), fmt(mp), ratio, text, spread_text(sl, sp, reps)))
    return ok


def print_comparison(results, saved, reps):
    print("| work | ratio before | ratio now | now / before | goal | library now | peer before -> now |"
          " spread library / peer |")
    print("|---|---|---|---|---|---|---|---|")
    ok = True
    for work, goal, m in results:
        before = saved.get(work)
        if m is None:
            print("| %s | %s | missing | | | | | |" % (work, "%.2f" % before[2] if before else "-"))
            ok = False
            continue
        ml, mp, ratio, sl, sp = m
        text, met = goal_text(goal, ratio)
        ok = ok and met
        if before is None:
            rb = change = peers = "-"
        else:
            rb = "%.2f" % before[2]
            change = "%.2f" % (ratio / before[2]) if before[2] > 0 else "-"
            peers = "%s/s -> %s/s" % (fmt(before[1]), fmt(mp)) if before[1] else "- -> %s/s" % fmt(mp)
        print("| %s | %s | %.2f | %s | %s | %s/s | %s | %s |" % (
            work, rb, ratio, change, text, fmt(ml), peers, spread_text(sl, sp, reps)))
    return ok


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build")
    ap.add_argument("--core", type=int, default=0)
    ap.add_argument("--repetitions", type=int, default=3)
    ap.add_argument("--quick", action="store_true", help="one short repetition each, exit status 0")
    ap.add_argument("--compare", metavar="REF", help="a table this script printed before")
    a = ap.parse_args()
    saved = read_table(a.compare) if a.compare else None
    if saved is not None and not saved:
        print("goals: no rows in %s" % a.compare, file=sys.stderr)
        return 2
    reps = 1 if a.quick else a.repetitions
    results = measure(a.build, a.core, reps, a.quick)
    ok = print_comparison(results, saved, reps) if saved is not None else print_table(results, reps)
    return 0 if ok or a.quick else 1


if __name__ == "__main__":
    sys.exit(main())
