"""SEG-Y reading through zarnutil32.segy beside segyio, and the positioned reads at scale.

    PYTHONPATH=<build>/python taskset -c 12 /usr/bin/python3 bench_segy.py [--gib 1.0] [--dir /tmp]
        [--threads-cpus 8-11] [--repeat 3] [--only read,headers,ends,zarr]

Not a test: it prints times and ratios, each the best of --repeat runs with the file in
the page cache (a first untimed run warms it), with the median and the slowest run beside
it for the spread.

  read      segy.read of a whole IBM-float file of about --gib GiB against segyio's
            trace.raw[:] (goal: at least 3x), beside the limits every reader of it meets:
            the first touch of a new array of the result's size (the system's page
            zeroing, which both readers pay in full) and the file read into memory.
  headers   segy.headers of one field over 1 M traces against segyio's
            attributes(field)[:] (goal: at least 3x).
  ends      the first and the last 1000 traces of a sparse file of 5 GiB (goal: the last
            within 2x of the first), and the peak memory of a fresh process reading the
            last 1000 (goal: within 2x of the data returned plus the interpreter's own).
  zarr      segy.to_zarr of the --gib file on 1 and on 4 threads (goal: 4 threads at
            least 2.5x one); run on the cores of --threads-cpus, since one core cannot
            show it. The runs alternate between the thread counts; each writes a new
            store, removed after it outside the timed part (overwrite=True would remove
            the last one first, serially, at the speed of the file system's discards).
            Beside the times: the seconds the process's threads ran on a core and the
            seconds they were ready to run but waited for one (the run queue, from
            /proc), which says how much of a shortfall is the machine's load.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import segyio

import zarnutil32 as z
from zarnutil32 import segy

NS = 1000


def write_file(path, traces, ns=NS, fill=True):
    head = bytearray(3600)
    head[:3200] = b" " * 3200
    binh = np.zeros(200, ">i2")
    binh[8], binh[10], binh[12] = 4000, ns, 1   # interval, samples, IBM float
    head[3200:3600] = binh.tobytes()
    rng = np.random.default_rng(3)
    block = 2048
    rec = np.dtype([("h", ">u2", (120,)), ("s", ">u4", (ns,))])
    with open(path, "wb") as fh:
        fh.write(head)
        for first in range(0, traces, block):
            n = min(block, traces - first)
            r = np.zeros(n, rec)
            inline = np.arange(first, first + n) + 1
            r["h"][:, 94], r["h"][:, 95] = inline >> 16, inline & 0xFFFF   # inline, bytes 189-192
            r["h"][:, 57], r["h"][:, 58] = ns, 4000                        # bytes 115-118
            if fill:
                r["s"] = z.ieee_to_ibm(rng.normal(0, 1000, (n, ns)).astype(np.float32), threads=0)
            fh.write(r.tobytes())


def ensure(path, traces, ns=NS):
    if not os.path.exists(path) or os.path.getsize(path) != 3600 + traces * (240 + 4 * ns):
        write_file(path, traces, ns)
    return path


def best(fn, repeat):
    """(best, median, slowest) of `repeat` timed runs after an untimed one."""
    fn()
    times = []
    for _ in range(repeat):
        t0 = time.perf_counter()
        out = fn()
        times.append(time.perf_counter() - t0)
        del out
    return spread(times)


def spread(times):
    times = sorted(times)
    return times[0], times[len(times) // 2], times[-1]


def fmt(t, unit=1.0, digits=3):
    return f"{t[0] * unit:8.{digits}f} (median {t[1] * unit:.{digits}f}, slowest {t[2] * unit:.{digits}f})"


def bench_read(args):
    traces = int(args.gib * 2**30 // (240 + 4 * NS))
    path = ensure(os.path.join(args.dir, "zarnu_bench_read.sgy"), traces)

    def with_segyio():
        with segyio.open(path, ignore_geometry=True) as f:
            return f.trace.raw[:]

    assert np.array_equal(with_segyio(), segy.read(path).data)

    def first_touch():  # a new array of the result's size, one write per 4 KiB page
        a = np.empty(traces * NS, np.float32)
        a[::1024] = 0
        return a

    whole = bytearray(os.path.getsize(path))

    def read_whole():
        with open(path, "rb", buffering=0) as fh:
            fh.readinto(whole)

    t_touch = best(first_touch, args.repeat)
    t_file = best(read_whole, args.repeat)
    t_segyio = best(with_segyio, args.repeat)
    t_ours = best(lambda: segy.read(path).data, args.repeat)
    print(f"read     {traces} traces x {NS} IBM samples, {os.path.getsize(path) / 2**30:.2f} GiB")
    print(f"         limits: a new result array, first touch of its pages {fmt(t_touch)} s")
    print(f"                 the file read into memory that is touched    {fmt(t_file)} s")
    print(f"         segyio trace.raw[:]         {fmt(t_segyio)} s")
    print(f"         segy.read                   {fmt(t_ours)} s   {t_segyio[0] / t_ours[0]:5.2f} x segyio "
          f"(medians {t_segyio[1] / t_ours[1]:.2f}; goal 3)")


def bench_headers(args):
    traces, ns = 1_000_000, 100
    path = ensure(os.path.join(args.dir, "zarnu_bench_headers.sgy"), traces, ns)

    def with_segyio():
        with segyio.open(path, ignore_geometry=True) as f:
            return f.attributes(189)[:]

    assert np.array_equal(with_segyio(), segy.headers(path, ["inline"])["inline"])
    t_segyio = best(with_segyio, args.repeat)
    t_ours = best(lambda: segy.headers(path, ["inline"]), args.repeat)
    print(f"headers  one field of {traces} traces of {ns} samples ({os.path.getsize(path) / 2**30:.2f} GiB)")
    print(f"         segyio attributes(189)[:]   {fmt(t_segyio)} s")
    print(f"         segy.headers                {fmt(t_ours)} s   {t_segyio[0] / t_ours[0]:5.2f} x segyio "
          f"(medians {t_segyio[1] / t_ours[1]:.2f}; goal 3)")


# The peak resident size of a fresh process (VmHWM: unlike ru_maxrss it does not carry
# the parent's over an exec), importing the module and reading (or not) the last traces.
PEAK = """
import sys
from zarnutil32 import segy
path, first = sys.argv[1], int(sys.argv[2])
t = segy.read(path, traces=(first, 1000)) if first >= 0 else None
peak = [int(l.split()[1]) * 1024 for l in open("/proc/self/status") if l.startswith("VmHWM")][0]
print(peak, 0 if t is None else t.data.nbytes + t.ranges.nbytes)
"""


def bench_ends(args):
    tb = 240 + 4 * NS
    traces = (5 * 2**30) // tb
    path = os.path.join(args.dir, "zarnu_bench_sparse.sgy")
    if not os.path.exists(path) or os.path.getsize(path) != 3600 + traces * tb:
        small = os.path.join(args.dir, "zarnu_bench_sparse_part.sgy")
        write_file(small, 1000)
        part = open(small, "rb").read()
        os.remove(small)
        with open(path, "wb") as fh:
            fh.write(part)
            fh.seek(3600 + (traces - 1000) * tb)
            fh.write(part[3600:])
    t_first = best(lambda: segy.read(path, traces=(0, 1000)).data, args.repeat)
    t_last = best(lambda: segy.read(path, traces=(traces - 1000, 1000)).data, args.repeat)
    print(f"ends     sparse file of {os.path.getsize(path) / 2**30:.2f} GiB, {traces} traces")
    print(f"         first 1000 traces           {fmt(t_first, 1e3, 2)} ms")
    print(f"         last 1000 traces            {fmt(t_last, 1e3, 2)} ms   {t_last[0] / t_first[0]:5.2f} x the first "
          "(goal <= 2)")
    env = dict(os.environ)
    runs = {}
    for name, first in (("nothing", -1), ("last", traces - 1000)):
        out = subprocess.run([sys.executable, "-c", PEAK, path, str(first)], env=env, check=True, capture_output=True,
                             text=True).stdout.split()
        runs[name] = [int(v) for v in out]
    base = runs["nothing"][0]
    peak, data = runs["last"]
    print(f"         peak memory, interpreter and module only   {base / 2**20:8.1f} MiB")
    print(f"         peak memory reading the last 1000 traces   {peak / 2**20:8.1f} MiB: data {data / 2**20:.1f} MiB, "
          f"{(peak - base) / data:4.2f} x the data above the interpreter's own (goal <= 2)")


def thread_times():
    """(seconds on a core, seconds waiting for one) summed over the process's threads."""
    run = wait = 0
    for name in os.listdir(f"/proc/{os.getpid()}/task"):
        try:
            with open(f"/proc/{os.getpid()}/task/{name}/schedstat") as fh:
                on, waited, _ = fh.read().split()
        except OSError:  # a thread that ended
            continue
        run += int(on)
        wait += int(waited)
    return run * 1e-9, wait * 1e-9


def bench_zarr(args):
    import dask
    import shutil

    traces = int(args.gib * 2**30 // (240 + 4 * NS))
    path = ensure(os.path.join(args.dir, "zarnu_bench_read.sgy"), traces)
    if args.threads_cpus:
        lo, hi = (int(v) for v in args.threads_cpus.split("-"))
        os.sched_setaffinity(0, set(range(lo, hi + 1)))
    runs = {1: [], 4: []}
    for rep in range(args.repeat + 1):  # the first round warms the caches and the pools
        for n in (1, 4):
            store = tempfile.mkdtemp(dir=args.dir, prefix="zarnu_bench_zarr")
            with dask.config.set(scheduler="threads", num_workers=n):
                dask.compute(dask.delayed(sum)([0]))  # the pool's threads exist before the counts
                on0, wait0 = thread_times()
                t0 = time.perf_counter()
                segy.to_zarr(path, store, traces_per_chunk=4096, headers=["inline"])
                wall = time.perf_counter() - t0
                on1, wait1 = thread_times()
            shutil.rmtree(store, ignore_errors=True)
            if rep:
                runs[n].append((wall, on1 - on0, wait1 - wait0))
    print(f"zarr     to_zarr of {traces} traces on cores {sorted(os.sched_getaffinity(0))}")
    for n in (1, 4):
        walls, on, wait = (spread([r[k] for r in runs[n]]) for k in range(3))
        print(f"         {n} thread{'s' if n > 1 else ' '}                   {fmt(walls)} s; threads on a core "
              f"{on[1]:.2f} s, waiting for one {wait[1]:.2f} s (medians)")
    best1, best4 = spread([r[0] for r in runs[1]]), spread([r[0] for r in runs[4]])
    print(f"         4 threads {best1[0] / best4[0]:5.2f} x one thread (medians {best1[1] / best4[1]:.2f}; goal 2.5)")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--gib", type=float, default=1.0)
    ap.add_argument("--dir", default=tempfile.gettempdir())
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--threads-cpus", default="")
    ap.add_argument("--only", default="read,headers,ends,zarr")
    args = ap.parse_args()
    print(f"on cores {sorted(os.sched_getaffinity(0))}")
    for name in args.only.split(","):
        {"read": bench_read, "headers": bench_headers, "ends": bench_ends, "zarr": bench_zarr}[name](args)


if __name__ == "__main__":
    main()
