import numpy as np
import pyproj
import pytest

import zarnutil32 as z

# Projections and the PROJ definition of the same map, over a grid of the area each is
# drawn for. The transverse Mercator grids stay within 3 degrees of the central meridian,
# where its series is exact to well below a millimetre.
CASES = [
    ("utm32", dict(kind="tm"), "+proj=utm +zone=32 +ellps=WGS84", (6.0, 11.9), (-60.0, 80.0)),
    ("tm-single", dict(kind="tm", ellipsoid="grs80", central_meridian=-75.0, latitude_of_origin=10.0, scale=0.9999,
                       false_easting=300000.0, false_northing=-1000.0, zone_width=0.0),
     "+proj=tmerc +lon_0=-75 +lat_0=10 +k=0.9999 +x_0=300000 +y_0=-1000 +ellps=GRS80", (-78.0, -72.0), (0.0, 60.0)),
    ("lambert", dict(kind="lambert", ellipsoid="clarke1866", central_meridian=-96.0, latitude_of_origin=23.0,
                     standard_parallels=(45.0, 33.0), false_easting=0.0),
     "+proj=lcc +lat_1=33 +lat_2=45 +lat_0=23 +lon_0=-96 +ellps=clrk66", (-130.0, -60.0), (15.0, 60.0)),
    ("lambert-south", dict(kind="lambert", ellipsoid="grs80", central_meridian=134.0, latitude_of_origin=0.0,
                           standard_parallels=(-18.0, -36.0), false_easting=1e6, false_northing=1e7),
     "+proj=lcc +lat_1=-18 +lat_2=-36 +lat_0=0 +lon_0=134 +x_0=1000000 +y_0=10000000 +ellps=GRS80",
     (108.0, 160.0), (-48.0, -5.0)),
    ("albers", dict(kind="albers", ellipsoid="grs80", central_meridian=132.0, latitude_of_origin=0.0,
                    standard_parallels=(-18.0, -36.0), false_easting=0.0),
     "+proj=aea +lat_1=-18 +lat_2=-36 +lat_0=0 +lon_0=132 +ellps=GRS80", (108.0, 160.0), (-48.0, -5.0)),
    ("albers-conus", dict(kind="albers", ellipsoid="grs80", central_meridian=-96.0, latitude_of_origin=23.0,
                          standard_parallels=(29.5, 45.5), false_easting=0.0),
     "+proj=aea +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96 +ellps=GRS80", (-130.0, -60.0), (15.0, 60.0)),
    ("equidistant", dict(kind="equidistant", ellipsoid="wgs84", central_meridian=10.0, latitude_of_origin=30.0,
                         standard_parallels=(40.0, 60.0), false_easting=1000.0, false_northing=2000.0),
     "+proj=eqdc +lat_1=40 +lat_2=60 +lat_0=30 +lon_0=10 +x_0=1000 +y_0=2000 +ellps=WGS84", (-25.0, 45.0),
     (25.0, 75.0)),
    ("equidistant-south", dict(kind="equidistant", ellipsoid="wgs84", central_meridian=-60.0,
                               latitude_of_origin=-30.0, standard_parallels=(-20.0, -50.0), false_easting=0.0),
     "+proj=eqdc +lat_1=-20 +lat_2=-50 +lat_0=-30 +lon_0=-60 +ellps=WGS84", (-90.0, -30.0), (-60.0, -5.0)),
]


def metres(lon1, lat1, lon2, lat2):
    """Distance between geographic points on a sphere of the Earth's size (for misses far
    below a metre)."""
    dlon = (lon1 - lon2 + 180.0) % 360.0 - 180.0
    return 111320.0 * np.hypot(dlon * np.cos(np.radians(lat1)), lat1 - lat2)


@pytest.mark.parametrize("name,kw,proj4,lons,lats", CASES, ids=[c[0] for c in CASES])
def test_projection_matches_pyproj(name, kw, proj4, lons, lats):
    p = z.Projection(**kw)
    lon, lat = np.meshgrid(np.linspace(*lons, 41), np.linspace(*lats, 37))
    t = pyproj.Transformer.from_pipeline(proj4)
    e_ref, n_ref = t.transform(lon, lat)
    f = p.forward(lon, lat)
    assert f.east.shape == lon.shape
    assert np.all(f.status == z.status.LL2EN.DONE)
    np.testing.assert_allclose(f.east, e_ref, rtol=0, atol=1e-3)
    np.testing.assert_allclose(f.north, n_ref, rtol=0, atol=1e-3)
    # Both inverses of the same map coordinates, to a millimetre on the ground (EN2LL alone
    # leaves the Lambert latitude up to half a metre off).
    lon_ref, lat_ref = t.transform(e_ref, n_ref, direction="INVERSE")
    inv = p.inverse(e_ref, n_ref, f.zone if not p.is_conic else None)
    assert np.all(inv.status == z.status.EN2LL.DONE)
    assert metres(inv.lon, inv.lat, lon_ref, lat_ref).max() <= 1e-3
    assert metres(inv.lon, inv.lat, lon, lat).max() <= 1e-3


def test_rejected_points_are_nan_with_status():
    p = z.Projection.utm()
    lon = np.array([9.0, 190.0, np.nan, 9.0, 40.0])
    lat = np.array([45.0, 45.0, 45.0, 89.5, 45.0])
    f = p.forward(lon, lat)
    ll2en, check = z.status.LL2EN, z.status.CHECK
    assert f.status.tolist() == [ll2en.DONE, ll2en.REJECTED, ll2en.REJECTED, ll2en.REJECTED, ll2en.DONE]
    assert np.isfinite(f.east[0]) and np.all(np.isnan(f.east[1:4])) and np.all(np.isnan(f.north[1:4]))
    assert f.zone.tolist() == [32, 0, 0, 0, 37]
    assert p.forward(40.0, 45.0, 32).status == check.OUT_OF_REACH  # 31 degrees from zone 32's meridian
    # The forward's result goes back as it came: its rejected points (NaN, zone 0) stay rejected.
    inv = p.inverse(f.east, f.north, f.zone)
    assert inv.status.tolist() == [0, 2, 2, 2, 0]
    np.testing.assert_allclose(inv.lon[[0, 4]], [9.0, 40.0], atol=1e-9)
    with pytest.raises(ValueError, match="zone: the inverse projection needs the zone"):
        p.inverse(500000.0, 5e6)
    with pytest.raises(ValueError, match="zone: 0 is out of range"):
        p.inverse(500000.0, 5e6, 0)


def test_broadcasting_and_zone_choice():
    p = z.Projection.utm()
    f = p.forward(np.array([[3.0], [9.0], [15.0]]), np.array([10.0, 20.0]))
    assert f.east.shape == (3, 2)
    assert f.zone[:, 0].tolist() == [31, 32, 33]
    np.testing.assert_allclose(f.east[1], 500000.0, atol=1e-6)


def test_datum_round_trip_and_shift():
    d = z.Datum("international1924", "wgs84", dx=-87.0, dy=-98.0, dz=-121.0)
    lon, lat, h, st = d.forward([2.0, 10.0], [48.0, -30.0], [100.0, 0.0])
    assert st.tolist() == [0, 0]
    # A pure translation of about 180 m moves the positions by a few arc-seconds.
    assert np.all(np.abs(lon - [2.0, 10.0]) < 0.01) and np.all(np.abs(lon - [2.0, 10.0]) > 1e-5)
    back = d.inverse(lon, lat, h)
    np.testing.assert_allclose(back[0], [2.0, 10.0], atol=1e-8)
    np.testing.assert_allclose(back[1], [48.0, -30.0], atol=1e-8)
    np.testing.assert_allclose(back[2], [100.0, 0.0], atol=1e-3)
    # Against PROJ's seven-parameter shift (coordinate-frame convention).
    t = pyproj.Transformer.from_pipeline(
        "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +ellps=intl "
        "+step +proj=helmert +x=-87 +y=-98 +z=-121 +step +inv +proj=cart +ellps=WGS84 "
        "+step +proj=unitconvert +xy_in=rad +xy_out=deg")
    lo2, la2, h2 = t.transform([2.0, 10.0], [48.0, -30.0], [100.0, 0.0])
    np.testing.assert_allclose(lon, lo2, atol=1e-8)
    np.testing.assert_allclose(lat, la2, atol=1e-8)
    np.testing.assert_allclose(h, h2, atol=1e-3)


def test_grid_interval_and_crossings():
    step, first, last = z.grid_interval(0.0, 1000.0, 1.0)
    assert step > 0 and first <= 0.0 + 0.01 * step and last >= 1000.0 - 0.01 * step
    assert z.grid_interval(123.0, 987.0, 100.0, interval=100.0) == (100.0, 200.0, 900.0)
    p = z.Projection.utm()
    # A window around zone 32: eastings and longitudes, northings and latitudes.
    f = p.forward([7.0, 11.0], [45.0, 47.0], 32)
    w = [f.east[0], f.east[1], f.north[0], f.north[1], 7.0, 11.0, 45.0, 47.0]
    lat = np.array([45.5, 46.0, 46.5])
    lo, hi, zone = z.grid_crossings(p, w, "longitude", lat, 7.0, 11.0, 1.0, zone=32)
    e_lo = p.forward(lo, lat, 32).east
    e_hi = p.forward(hi, lat, 32).east
    np.testing.assert_allclose(e_lo, w[0], atol=1e-3)
    np.testing.assert_allclose(e_hi, w[1], atol=1e-3)
    assert zone.tolist() == [32, 32, 32]


@pytest.mark.parametrize("precision,dtype", [("double", np.float64), ("single", np.float32)])
def test_densify_even_spacing(precision, dtype):
    x = np.array([0.0, 100.0, 200.0, 300.0])
    y = np.zeros(4)
    ox, oy, oz, dist = z.densify(x, y, spacing=1.0, scale=1000.0, z=x, precision=precision)
    # 300 map units at 10 units spacing: 31 points, evenly along the straight line.
    assert ox.dtype == dtype and ox.size == 31
    np.testing.assert_allclose(ox, np.linspace(0, 300, 31), atol=1e-3)
    np.testing.assert_allclose(oz, ox, atol=1e-3)
    np.testing.assert_allclose(np.diff(dist), 1.0, atol=1e-4)
    assert z.densify([0.0, 1.0], [0.0, 0.0], spacing=1.0, scale=1000.0)[0].size == 0


def test_outcode_and_clip():
    codes = z.outcode([0.5, -1.0, 2.0, 0.5, 2.0], [0.5, 0.5, 0.5, 2.0, -1.0], (0, 1, 0, 1))
    assert codes.tolist() == [0, 1, 2, 8, 6]
    w = [0.0, 10.0, 0.0, 10.0, 0, 0, 0, 0]
    pieces = z.clip_line([-5.0, 5.0, 15.0], [5.0, 5.0, 5.0], w)
    assert len(pieces) == 1
    px, py = pieces[0]
    np.testing.assert_allclose(px, [0.0, 5.0, 10.0], atol=1e-4)
    np.testing.assert_allclose(py, 5.0)


def test_line_conversion_single_precision():
    p = z.Projection.utm()
    e, n, zone, st = p.forward_line([9.0, 9.5, 10.0, 9.0], [45.0, 45.5, 46.0, 89.5])
    assert e.dtype == np.float32 and zone == 32 and st.tolist() == [0, 0, 0, z.status.LL2EN.REJECTED]
    ref = p.forward([9.0, 9.5, 10.0], [45.0, 45.5, 46.0], 32)
    np.testing.assert_allclose(e[:3], ref.east, rtol=1e-7)
    assert np.isnan(e[3]) and np.isnan(n[3])
    lon, lat, st = p.inverse_line(e, n, 32)
    np.testing.assert_allclose(lon[:3], [9.0, 9.5, 10.0], atol=1e-4)
    assert st.tolist() == [0, 0, 0, z.status.EN2LL.NO_POSITION]
    # A single transverse Mercator takes zone 1 (the routine's zone 0 would give degrees back).
    single = z.Projection("tm", central_meridian=9.0, zone_width=0.0)
    line = single.forward_line([9.0, 10.0], [45.0, 45.0])
    assert line.zone == 1 and line.east[0] == 500000.0 and line.status.tolist() == [0, 0]


def test_meridian_distance_is_the_central_meridian_northing():
    lat = np.linspace(-80, 80, 33)
    ref = pyproj.Transformer.from_pipeline("+proj=tmerc +lon_0=0 +k=1 +ellps=GRS80").transform(0 * lat, lat)[1]
    np.testing.assert_allclose(z.coordinates.meridian_distance(lat, "grs80"), ref, atol=1e-3)
    assert z.meridian_distance(45.0).shape == ()


def test_line_functions_refuse_what_has_no_position():
    # WINDOW_LINE would test what EN2LL leaves for a vertex it rejects; INWIN calls NaN
    # inside; INTERP_LINE8's distances overflow for a scale of 5e-324.
    w = [0.0, 1e6, 0.0, 1e7, 0.0, 6.0, 0.0, 60.0]
    with pytest.raises(ValueError, match=r"vertex 2 \(1e\+07, 0\) has no longitude and latitude"):
        z.clip_line([500000.0, 1e7], [0.0, 0.0], w, z.Projection.utm(), 31, geographic=True)
    with pytest.raises(ValueError, match="the inverse projection needs the zone"):
        z.clip_line([500000.0], [0.0], w, z.Projection.utm(), geographic=True)
    with pytest.raises(ValueError, match="NaN"):
        z.outcode([0.5, np.nan], 0.5, (0, 1, 0, 1))
    with pytest.raises(ValueError, match="single-precision range"):
        z.outcode(1e39, 0.5, (0, 1, 0, 1))
    with pytest.raises(ValueError, match="overflows"):
        z.densify([0.0, 1.0], [0.0, 0.0], spacing=1.0, scale=5e-324)
