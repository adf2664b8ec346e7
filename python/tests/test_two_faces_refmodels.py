"""The reference models through both faces: geomagnetic positions outside either model,
the tide's places and times, the spherical cap's units and radii, and dates read alike.
Positions are LON LAT [HEIGHT] in both."""

import re
import shlex
import subprocess

import numpy as np
import pytest

import zarnutil32 as z
from two_faces import ACCEPTED, CALL, POINT, Row, _tool, table_test

T = "2024-03-20T01:00"

ROWS = [
    Row("igrf 2026.98 0 45", lambda: z.igrf(2026.98, 0.0, 45.0), ACCEPTED),
    Row("igrf today 151.2 -33.9", lambda: z.igrf("today", 151.2, -33.9), ACCEPTED, "today, read alike"),
    Row(f"igrf {T} 151.2 -33.9", lambda: z.igrf(T, 151.2, -33.9), ACCEPTED, "a date and time"),
    Row("igrf 2005-02-30 0 45", lambda: z.igrf("2005-02-30", 0.0, 45.0), CALL, "no such day"),
    Row("igrf 2030.5 0 45", lambda: z.igrf(2030.5, 0.0, 45.0), POINT, "after the model's last date"),
    Row("igrf nan 0 45", lambda: z.igrf(np.nan, 0.0, 45.0), POINT, "a date that is not a number"),
    Row("igrf 2005 0 95", lambda: z.igrf(2005.0, 0.0, 95.0), POINT, "latitude 95"),
    Row("igrf 2005 0 45 -1e7", lambda: z.igrf(2005.0, 0.0, 45.0, -1e7), POINT, "inside the Earth"),
    Row("igrf 2005 0 45 --model igrf10", lambda: z.igrf(2005.0, 0.0, 45.0, model="igrf10"), ACCEPTED),
    Row("igrf 2016 0 45 --model igrf10", lambda: z.igrf(2016.0, 0.0, 45.0, model="igrf10"), POINT,
        "after IGRF-10's last date"),
    Row("igrf 2005 0 45 1e100 --model igrf10", lambda: z.igrf(2005.0, 0.0, 45.0, 1e100, model="igrf10"), POINT,
        "a height IGRF10 takes and the faces do not"),
    Row("igrf 2005 0 45 nan --model igrf10", lambda: z.igrf(2005.0, 0.0, 45.0, np.nan, model="igrf10"), POINT,
        "a NaN height, which IGRF10 takes"),
    Row("igrf 2005 0 45 1e12 --geocentric --model igrf10",
        lambda: z.igrf(2005.0, 0.0, 45.0, 1e12, geocentric=True, model="igrf10"), POINT),
    Row(f"tide {T} 151.2 -33.9", lambda: z.tide(T, 151.2, -33.9), ACCEPTED, "longitude first in both faces"),
    Row("tide 2024-03-20 01:00 151.2 -33.9", lambda: z.tide(np.datetime64(T), 151.2, -33.9), ACCEPTED),
    Row("tide 2024.5 0 0", lambda: z.tide(2024.5, 0.0, 0.0), ACCEPTED, "a decimal year"),
    Row("tide 2024.50000 0 0", lambda: z.tide("2024.50000", 0.0, 0.0), ACCEPTED, "ten characters, not a date"),
    Row("tide today 00:00 0 0", lambda: z.tide("today", 0.0, 0.0), ACCEPTED),
    Row("tide 2024-02-30T00:00 0 0", lambda: z.tide("2024-02-30T00:00", 0.0, 0.0), CALL, "no such day"),
    Row(f"tide {T} 0 95", lambda: z.tide(T, 0.0, 95.0), CALL, "latitude 95"),
    Row(f"tide {T} 0 0 1e9", lambda: z.tide(T, 0.0, 0.0, 1e9), CALL, "a height of 1e9 m"),
    Row("tide 2150-01-01 00:00 0 0", lambda: z.tide("2150-01-01T00:00", 0.0, 0.0), CALL, "beyond 2099"),
    Row("cap 1", lambda: z.cap(1.0), ACCEPTED),
    Row("cap 1000", lambda: z.cap(1000.0), CALL, "metres given where kilometres are meant"),
    Row("cap 0 --radius 2", lambda: z.cap(0.0, earth_radius=2.0), CALL, "a cap larger than the earth"),
    Row("cap 1 --radius 1e6", lambda: z.cap(1.0, earth_radius=1e6), CALL, "a radius GSCAP would replace"),
]

test_two_faces = table_test(ROWS)


def tool_numbers(args, labels):
    """The numbers the tool prints after each label, the first word of its line."""
    exe = _tool()
    if not exe:
        pytest.skip("the zarnu tool is not built")
    run = subprocess.run([exe, *shlex.split(args)], capture_output=True, text=True, timeout=60, check=True)
    found = [re.search(r"(?m)^\s*" + re.escape(label) + r"[^-+0-9]*([-+0-9.]+)", run.stdout) for label in labels]
    return [float(m.group(1)) for m in found]


# The same numbers too, to the tool's printed digits: a face that swapped longitude and
# latitude, or read a date differently, gives another value with the same verdict.
SAME_NUMBERS = [
    (f"tide {T} 151.2 -33.9", lambda: z.tide(T, 151.2, -33.9), ["total", "lunar", "solar"],
     ("total", "lunar", "solar"), 4),
    ("tide 2024-03-20 12:00 151.2 -33.9 --utc-offset 11", lambda: z.tide(T, 151.2, -33.9), ["total"],
     ("total",), 4),
    ("igrf 2012-06-30 18.4 -33.9 1200", lambda: z.igrf("2012-06-30", 18.4, -33.9, 1200.0),
     ["declination", "inclination", "total intensity"], ("d", "i", "f"), (4, 4, 1)),
    ("igrf 2005.5 -100 60 7000000 --geocentric --model igrf10",
     lambda: z.igrf(2005.5, -100.0, 60.0, 7e6, geocentric=True, model="igrf10"),
     ["declination", "total intensity"], ("d", "f"), (4, 1)),
    ("cap 0.35 --cap 100", lambda: z.cap(0.35, cap_radius=100.0), ["spherical cap"], None, 4),
]


@pytest.mark.parametrize("args,call,labels,fields,digits", SAME_NUMBERS, ids=[c[0] for c in SAME_NUMBERS])
def test_both_faces_give_the_same_numbers(args, call, labels, fields, digits):
    result = call()
    python = [result] if fields is None else [getattr(result, f) for f in fields]
    digits = digits if isinstance(digits, tuple) else (digits,) * len(labels)
    for label, want, got, d in zip(labels, python, tool_numbers(args, labels), digits):
        assert abs(float(want) - got) <= 0.5 * 10.0**-d * (1 + 1e-9), f"{label} {want} against the tool's {got}"
