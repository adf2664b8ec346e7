"""Reading a SEG-Y file with zarnutil32.segy.read against segyio's trace.raw[:].

    PYTHONPATH=<build>/python /usr/bin/python3 bench_segy.py [--gib 1.0] [--path /tmp/x.sgy] [--cpus 2,3]

Writes (once) a big-endian IBM-float file of about --gib GiB with 1000 samples per trace,
then reads it whole with both, the file in the page cache (a first untimed read warms
it); best of --repeat runs. Not a test: it prints the times and the ratios.
"""

import argparse
import os
import time

import numpy as np
import segyio

import zarnutil32 as z
from zarnutil32 import segy

NS = 1000


def write_file(path, traces):
    head = bytearray(3600)
    head[:3200] = b" " * 3200
    binh = np.zeros(200, ">i2")
    binh[8] = 4000   # interval, bytes 3217-3218
    binh[10] = NS    # samples, bytes 3221-3222
    binh[12] = 1     # format: IBM float, bytes 3225-3226
    head[3200:3600] = binh.tobytes()
    rng = np.random.default_rng(3)
    block = 2048
    rec = np.dtype([("h", "V240"), ("s", ">u4", (NS,))])
    with open(path, "wb") as fh:
        fh.write(head)
        for first in range(0, traces, block):
            n = min(block, traces - first)
            r = np.zeros(n, rec)
            th = np.zeros((n, 120), ">i2")
            th[:, 57] = NS
            th[:, 58] = 4000
            r["h"] = th.view("V240").reshape(n)
            r["s"] = z.ieee_to_ibm(rng.normal(0, 1000, (n, NS)).astype(np.float32), threads=0)
            fh.write(r.tobytes())


def best(fn, repeat):
    times = []
    for _ in range(repeat):
        t0 = time.perf_counter()
        out = fn()
        times.append(time.perf_counter() - t0)
        del out
    return min(times)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--gib", type=float, default=1.0)
    ap.add_argument("--path", default="/tmp/zarnu_bench.sgy")
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--cpus", default="")
    args = ap.parse_args()
    if args.cpus:
        os.sched_setaffinity(0, {int(c) for c in args.cpus.split(",")})
    cores = len(os.sched_getaffinity(0))
    traces = int(args.gib * 2**30 // (240 + 4 * NS))
    if not os.path.exists(args.path) or os.path.getsize(args.path) != 3600 + traces * (240 + 4 * NS):
        write_file(args.path, traces)

    def with_segyio():
        with segyio.open(args.path, ignore_geometry=True) as f:
            return f.trace.raw[:]

    ref = with_segyio()
    got = segy.read(args.path).data
    assert np.array_equal(ref, got)
    del ref, got
    t_segyio = best(with_segyio, args.repeat)
    t_one = best(lambda: segy.read(args.path, threads=1).data, args.repeat)
    t_all = best(lambda: segy.read(args.path, threads=cores).data, args.repeat)
    size = os.path.getsize(args.path) / 2**30
    print(f"{traces} traces x {NS} samples, {size:.2f} GiB, {cores} core(s)")
    print(f"segyio trace.raw[:]            {t_segyio:7.3f} s")
    print(f"segy.read threads=1            {t_one:7.3f} s   {t_segyio / t_one:5.2f} x segyio")
    print(f"segy.read threads={cores:<2d}           {t_all:7.3f} s   {t_segyio / t_all:5.2f} x segyio")


if __name__ == "__main__":
    main()
