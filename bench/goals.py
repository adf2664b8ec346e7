#!/usr/bin/env python3
"""Runs the benchmarks that set the library beside its peers and limits, and prints the
table of ratios: each program once, pinned to one core, every benchmark repeated with
the repetitions interleaved at random, the median of the repetitions taken and their
spread ((max - min) / median) shown.

    python3 bench/goals.py BUILD_DIR [--core N] [--repetitions R]

BUILD_DIR is a Release build with the benchmarks (BUILD_DIR/bench/bench_*).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

# work, program, library benchmark, peer or reference benchmark, goal (library rate /
# peer rate at least this)
ROWS = [
    ("IGRF10, D, I, F and rates, 1 M geodetic points", "bench_igrf",
     "BM_Igrf10", "BM_ReferenceSynthesis", 3.0),
    ("CUBVAL, 1 M points in order on 1 M breaks", "bench_spline",
     "BM_Cubval_Ordered", "BM_Gsl_Cspline_EvalOrdered", 1.2),
    ("CUBVAL, 1 M points in random order", "bench_spline",
     "BM_Cubval_Random", "BM_Gsl_Cspline_EvalRandom", 1.0),
    ("CUBVAL, random order, skewed breaks", "bench_spline",
     "BM_Cubval_RandomSkewed", "BM_Gsl_Cspline_EvalRandomSkewed", None),
    ("IBMTOSINGLE, 64 Mi words to a separate array", "bench_ibm_float",
     "BM_IBMTOSINGLE_separate/real_time", "BM_memcpy/real_time", 0.5),
    ("IBMTOSINGLE, 64 Mi words in place", "bench_ibm_float",
     "BM_IBMTOSINGLE_in_place/real_time", "BM_memcpy/real_time", 0.5),
]


def rate(run):
    for key in ("items_per_second", "bytes_per_second"):
        if key in run:
            return run[key]
    raise KeyError("no rate in " + run["name"])


def run_program(path, names, core, reps):
    filt = "^(" + "|".join(n.split("/")[0] for n in names) + ")(/|$)"
    cmd = ["taskset", "-c", str(core), path, "--benchmark_filter=" + filt,
           "--benchmark_repetitions=%d" % reps, "--benchmark_enable_random_interleaving=true",
           "--benchmark_format=json"]
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    rates = {}
    for r in json.loads(out)["benchmarks"]:
        if r.get("run_type") == "iteration":
            rates.setdefault(r["run_name"], []).append(rate(r))
    return rates


def fmt(x):
    for unit, f in (("G", 1e9), ("M", 1e6), ("k", 1e3)):
        if x >= f:
            return "%.3g %s" % (x / f, unit)
    return "%.3g" % x


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--core", type=int, default=0)
    ap.add_argument("--repetitions", type=int, default=3)
    a = ap.parse_args()
    programs = {}
    for _, prog, lib, peer, _ in ROWS:
        programs.setdefault(prog, set()).update([lib, peer])
    rates = {}
    for prog, names in programs.items():
        rates.update(run_program(os.path.join(a.build, "bench", prog), sorted(names), a.core, a.repetitions))
    print("| work | library | peer or reference | ratio | goal | spread library / peer |")
    print("|---|---|---|---|---|---|")
    ok = True
    for work, _, lib, peer, goal in ROWS:
        if lib not in rates or peer not in rates:
            print("| %s | missing | missing | | | |" % work)
            ok = False
            continue
        ml, mp = statistics.median(rates[lib]), statistics.median(rates[peer])
        sl = (max(rates[lib]) - min(rates[lib])) / ml
        sp = (max(rates[peer]) - min(rates[peer])) / mp
        ratio = ml / mp
        met = goal is None or ratio >= goal
        ok = ok and met
        print("| %s | %s/s | %s/s | %.2f | %s | %.0f%% / %.0f%% |" % (
            work, fmt(ml), fmt(mp), ratio, "-" if goal is None else ">= %.1f %s" % (goal, "met" if met else "NOT met"),
            100 * sl, 100 * sp))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
