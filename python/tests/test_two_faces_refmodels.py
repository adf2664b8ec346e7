"""The reference models through both faces: geomagnetic positions outside either model,
the tide's places and years, the spherical cap's units and radii."""

import zarnutil32 as z
from two_faces import ACCEPTED, CALL, POINT, Row, table_test

T = "2024-03-20T01:00"

ROWS = [
    Row("igrf 2026.98 45 0", lambda: z.igrf(2026.98, 45.0, 0.0), ACCEPTED),
    Row("igrf 2030.5 45 0", lambda: z.igrf(2030.5, 45.0, 0.0), POINT, "after the model's last date"),
    Row("igrf 2005 95 0", lambda: z.igrf(2005.0, 95.0, 0.0), POINT, "latitude 95"),
    Row("igrf 2005 45 0 -1e7", lambda: z.igrf(2005.0, 45.0, 0.0, -1e7), POINT, "inside the Earth"),
    Row("igrf 2005 45 0 --model igrf10", lambda: z.igrf(2005.0, 45.0, 0.0, model="igrf10"), ACCEPTED),
    Row("igrf 2016 45 0 --model igrf10", lambda: z.igrf(2016.0, 45.0, 0.0, model="igrf10"), POINT,
        "after IGRF-10's last date"),
    Row("igrf 2005 45 0 1e100 --model igrf10", lambda: z.igrf(2005.0, 45.0, 0.0, 1e100, model="igrf10"), POINT,
        "a height IGRF10 takes and the faces do not"),
    Row("igrf 2005 45 0 1e12 --geocentric --model igrf10",
        lambda: z.igrf(2005.0, 45.0, 0.0, 1e12, geocentric=True, model="igrf10"), POINT),
    Row("tide 2024-03-20 01:00 151.2 -33.9", lambda: z.tide(T, -33.9, 151.2), ACCEPTED),
    Row("tide 2024-03-20 01:00 0 95", lambda: z.tide(T, 95.0, 0.0), CALL, "latitude 95"),
    Row("tide 2024-03-20 01:00 0 0 1e9", lambda: z.tide(T, 0.0, 0.0, 1e9), CALL, "a height of 1e9 m"),
    Row("tide 2150-01-01 00:00 0 0", lambda: z.tide("2150-01-01T00:00", 0.0, 0.0), CALL, "beyond 2099"),
    Row("cap 1", lambda: z.cap(1.0), ACCEPTED),
    Row("cap 1000", lambda: z.cap(1000.0), CALL, "metres given where kilometres are meant"),
    Row("cap 0 --radius 2", lambda: z.cap(0.0, earth_radius=2.0), CALL, "a cap larger than the earth"),
    Row("cap 1 --radius 1e6", lambda: z.cap(1.0, earth_radius=1e6), CALL, "a radius GSCAP would replace"),
]

test_two_faces = table_test(ROWS)
