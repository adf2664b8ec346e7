"""Map coordinates through both faces: the projection's parameter checks, the zone
argument, the 1 m round trip of the transverse Mercator, the ranges of inverse results,
the conics' longitudes and refined inverses, ellipsoid names, datum points."""

import zarnutil32 as z
from two_faces import ACCEPTED, CALL, POINT, Row, table_test

UTM = z.Projection.utm
LAMBERT = dict(central_meridian=-96.0, latitude_of_origin=23.0, standard_parallels=(33.0, 45.0), false_easting=0.0)
SHIFT = dict(dx=-87.0, dy=-98.0, dz=-121.0)
EQDC = dict(central_meridian=10.0, latitude_of_origin=30.0, standard_parallels=(40.0, 60.0))
LCC_TOOL = "project -e 3 -t 3 --cm -96 --lat0 23 --sp1 33 --sp2 45 --fe 0"

ROWS = [
    Row("project 3 0", lambda: UTM().forward(3.0, 0.0), ACCEPTED),
    Row("project 180 0", lambda: UTM().forward(180.0, 0.0), ACCEPTED, "longitude 180 is zone 60 (LL2EN: 61)"),
    Row("project -z 1 0 0", lambda: UTM().forward(0.0, 0.0, zone=1), POINT, "an easting of 3.35e8 in zone 1"),
    Row("project -z -5 9 45", lambda: UTM().forward(9.0, 45.0, zone=-5), CALL),
    Row("project -z 32.7 9 45", lambda: UTM().forward(9.0, 45.0, zone=32.7), CALL),
    Row("project -z 1099511627776 9 45", lambda: UTM().forward(9.0, 45.0, zone=2**40), CALL),
    Row("project -z 4294967327 9 45", lambda: UTM().forward(9.0, 45.0, zone=2**32 + 31), CALL, "not zone 31"),
    Row("project -z 0 9 45", lambda: UTM().forward(9.0, 45.0, zone=0), CALL, "no zone chooses; 0 is no zone"),
    Row("project -z 61 9 45", lambda: UTM().forward(9.0, 45.0, zone=61), CALL),
    Row("project -z 31 30 10", lambda: UTM().forward(30.0, 10.0, 31), POINT,
        "27 degrees from the zone's central meridian: the series do not map back"),
    Row("project -z 31 90 0", lambda: UTM().forward(90.0, 0.0, 31), POINT, "would map back to -7.2e8"),
    Row("project -t 6 --zw 0 -z 1 1 1", lambda: z.Projection("tm", zone_width=0).forward(1.0, 1.0), POINT,
        "a single transverse Mercator 178 degrees from its meridian"),
    Row("project -i -z 32 166021.4431 0", lambda: UTM().inverse(166021.4431, 0.0, 32), ACCEPTED),
    Row("project -i -z 31 500000 2e7", lambda: UTM().inverse(500000.0, 2e7, 31), POINT, "latitude 180"),
    Row("project -i -z 31 3900000 9700000", lambda: UTM().inverse(3900000.0, 9700000.0, 31), POINT,
        "a longitude of -2e8 before the checks"),
    Row("project -i -z 31 1e30 0", lambda: UTM().inverse(1e30, 0.0, 31), POINT),
    Row("project -i -z 31 500000 1.2e7", lambda: UTM().inverse(500000.0, 1.2e7, 31), POINT, "latitude 107.9"),
    Row("project -i 500000 5e6", lambda: UTM().inverse(500000.0, 5e6), CALL, "a zoned inverse needs the zone"),
    Row("project -t 6 --zw 0 --cm 1 1 1", lambda: z.Projection("tm", zone_width=0, central_meridian=1.0).forward(1.0, 1.0),
        ACCEPTED, "a single transverse Mercator uses zone 1"),
    Row("project -e 3 -t 3 --cm -96 --lat0 23 --sp1 33 --sp2 45 --fe 0 -- -75 35",
        lambda: z.Projection("lambert", "clarke1866", **LAMBERT).forward(-75.0, 35.0), ACCEPTED),
    Row(f"{LCC_TOOL} -i -- 1894410.8984 1564649.4785",
        lambda: z.Projection("lambert", "clarke1866", **LAMBERT).inverse(1894410.8984, 1564649.4785), ACCEPTED,
        "refined: 35.000000000, where EN2LL gives 34.999996213"),
    Row(f"{LCC_TOOL} -- 180 35", lambda: z.Projection("lambert", "clarke1866", **LAMBERT).forward(180.0, 35.0),
        ACCEPTED, "276 degrees east of the centre is 84 west"),
    Row(f"{LCC_TOOL} -i -- 0 2e7", lambda: z.Projection("lambert", "clarke1866", **LAMBERT).inverse(0.0, 2e7),
        POINT, "in the wedge the cone leaves open: no longitude maps there"),
    Row("project -e wgs84 -t 5 --cm 10 --lat0 30 --sp1 40 --sp2 60 --fe 0 -i -- 0 1e9",
        lambda: z.Projection("equidistant", **EQDC, false_easting=0.0).inverse(0.0, 1e9), POINT, "latitude -8802"),
    Row("project -e 'Clarke 1866' 3 0", lambda: z.Projection("tm", "Clarke 1866").forward(3.0, 0.0), ACCEPTED),
    Row("project -e clarke1867 3 0", lambda: z.Projection("tm", "clarke1867").forward(3.0, 0.0), CALL),
    Row("project -t 3 --sp1 30 --sp2 -30 -- -75 35",
        lambda: z.Projection("lambert", standard_parallels=(30.0, -30.0)).forward(-75.0, 35.0), CALL,
        "standard parallels symmetric about the equator give no cone"),
    Row("project --k0 0 3 0", lambda: z.Projection("tm", scale=0.0).forward(3.0, 0.0), CALL),
    Row("project --lat0 89.5 3 0", lambda: z.Projection("tm", latitude_of_origin=89.5).forward(3.0, 0.0), CALL),
    Row("project -e 23 3 0", lambda: z.Projection("tm", ellipsoid=23).forward(3.0, 0.0), CALL),
    Row("grid 0 15 --scale 1000", lambda: z.grid_interval(0.0, 15.0, 1000.0), ACCEPTED),
    Row("grid 0 15 --scale 0.0001", lambda: z.grid_interval(0.0, 15.0, 0.0001), CALL, "no grid below scale 0.001"),
    Row("grid 0 1e301", lambda: z.grid_interval(0.0, 1e301, 1.0), CALL),
    Row("datum --from 2 --to 20 --dx -87 --dy -98 --dz -121 2.35 48.85 35",
        lambda: z.Datum("international1924", "wgs84", **SHIFT).forward(2.35, 48.85, 35.0), ACCEPTED),
    Row("datum --from international1924 --to wgs84 --dx -87 --dy -98 --dz -121 2.35 48.85 35",
        lambda: z.Datum(2, 20, **SHIFT).forward(2.35, 48.85, 35.0), ACCEPTED),
    Row("datum 1 100 0", lambda: z.Datum("wgs84", "wgs84").forward(1.0, 100.0), CALL, "latitude 100"),
    Row("datum 1 1 1e9", lambda: z.Datum("wgs84", "wgs84").forward(1.0, 1.0, 1e9), CALL, "a height of 1e9 m"),
    Row("datum --ppm 2e5 1 1 0", lambda: z.Datum("wgs84", "wgs84", ppm=2e5).forward(1.0, 1.0), CALL),
]

test_two_faces = table_test(ROWS)
