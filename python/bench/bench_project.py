"""Projecting points with zarnutil32.Projection against pyproj.Transformer.

    PYTHONPATH=<build>/python /usr/bin/python3 bench_project.py [--points 10000000] [--cpus 2,3]

UTM zone 32 on WGS 84, points within the zone; best of --repeat runs. With --cpus the
process is pinned to those cores (the threaded run uses one thread per core given).
Not a test: it prints the times and the ratios.
"""

import argparse
import os
import time

import numpy as np
import pyproj

import zarnutil32 as z


def best(fn, repeat):
    times = []
    for _ in range(repeat):
        t0 = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t0)
    return min(times)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--points", type=int, default=10_000_000)
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--cpus", default="", help="comma-separated cores to pin to")
    args = ap.parse_args()
    if args.cpus:
        os.sched_setaffinity(0, {int(c) for c in args.cpus.split(",")})
    cores = len(os.sched_getaffinity(0))
    rng = np.random.default_rng(1)
    lon = rng.uniform(6.0, 11.99, args.points)
    lat = rng.uniform(-60.0, 80.0, args.points)
    proj = z.Projection.utm()
    tr = pyproj.Transformer.from_pipeline("+proj=utm +zone=32 +ellps=WGS84")

    # Same answers first.
    f = proj.forward(lon[:1000], lat[:1000])
    e, n = tr.transform(lon[:1000], lat[:1000])
    assert np.max(np.abs(f.east - e)) < 1e-3 and np.max(np.abs(f.north - n)) < 1e-3

    t_pyproj = best(lambda: tr.transform(lon, lat), args.repeat)
    t_one = best(lambda: proj.forward(lon, lat, threads=1), args.repeat)
    t_all = best(lambda: proj.forward(lon, lat, threads=cores), args.repeat)
    print(f"{args.points} points, {cores} core(s)")
    print(f"pyproj.Transformer.transform      {t_pyproj:8.3f} s")
    print(f"Projection.forward threads=1       {t_one:8.3f} s   {t_pyproj / t_one:5.2f} x pyproj")
    print(f"Projection.forward threads={cores:<2d}      {t_all:8.3f} s   {t_pyproj / t_all:5.2f} x pyproj")


if __name__ == "__main__":
    main()
