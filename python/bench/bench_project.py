"""Projecting points with zarnutil32.Projection against pyproj.Transformer.

    PYTHONPATH=<build>/python /usr/bin/python3 bench_project.py [--points 10000000] [--cpus 2,3]

Four cases over the same points, each beside pyproj on the same map: the UTM zone 32
forward on WGS 84 (one thread, and one per core given), its inverse, and the Lambert
conformal conic's inverse (refined against the forward). The cases run in interleaved
rounds (ours, pyproj, ours, ...), so that a machine shared with other work slows both
sides alike; each time is the best of --repeat rounds, and the ratio is pyproj's time
over ours. With --cpus the process is pinned to those cores. Not a test: it prints the
times and the ratios.
"""

import argparse
import os
import time

import numpy as np
import pyproj

import zarnutil32 as z

LAMBERT = dict(central_meridian=-96.0, latitude_of_origin=23.0, standard_parallels=(33.0, 45.0), false_easting=0.0)


def timed(fn):
    t0 = time.perf_counter()
    fn()
    return time.perf_counter() - t0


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
    utm = z.Projection.utm()
    tr_utm = pyproj.Transformer.from_pipeline("+proj=utm +zone=32 +ellps=WGS84")
    llon = rng.uniform(-120.0, -70.0, args.points)
    llat = rng.uniform(20.0, 55.0, args.points)
    lcc = z.Projection("lambert", "clarke1866", **LAMBERT)
    tr_lcc = pyproj.Transformer.from_pipeline("+proj=lcc +lat_1=33 +lat_2=45 +lat_0=23 +lon_0=-96 +ellps=clrk66")

    # Same answers first.
    f = utm.forward(lon[:1000], lat[:1000])
    e, n = tr_utm.transform(lon[:1000], lat[:1000])
    assert np.max(np.abs(f.east - e)) < 1e-3 and np.max(np.abs(f.north - n)) < 1e-3
    east, north = tr_utm.transform(lon, lat)
    zone = np.full(args.points, 32, np.int32)
    le, ln = tr_lcc.transform(llon, llat)
    back = lcc.inverse(le[:1000], ln[:1000])
    lambert_miss = 111320.0 * np.max(np.hypot((back.lon - llon[:1000]) * np.cos(np.radians(llat[:1000])),
                                              back.lat - llat[:1000]))

    cases = [
        ("Projection.forward threads=1", lambda: utm.forward(lon, lat, threads=1),
         lambda: tr_utm.transform(lon, lat)),
        (f"Projection.forward threads={cores}", lambda: utm.forward(lon, lat, threads=cores),
         lambda: tr_utm.transform(lon, lat)),
        ("Projection.inverse threads=1", lambda: utm.inverse(east, north, zone, threads=1),
         lambda: tr_utm.transform(east, north, direction="INVERSE")),
        ("Lambert inverse threads=1", lambda: lcc.inverse(le, ln, threads=1),
         lambda: tr_lcc.transform(le, ln, direction="INVERSE")),
    ]
    print(f"{args.points} points, {cores} core(s), best of {args.repeat} interleaved rounds; "
          f"the Lambert inverse lands within {lambert_miss:.1e} m of the points")
    print(f"{'':34s} {'ours':>8s}   {'pyproj':>8s}   pyproj/ours")
    for name, ours, peer in cases:
        t_ours, t_peer = [], []
        for _ in range(args.repeat):
            t_ours.append(timed(ours))
            t_peer.append(timed(peer))
        print(f"{name:34s} {min(t_ours):8.3f} s {min(t_peer):8.3f} s   {min(t_peer) / min(t_ours):5.2f} x")


if __name__ == "__main__":
    main()
