"""Bad input gives a clear exception naming what is wrong."""

import numpy as np
import pytest

import zarnutil32 as z

UTM = z.Projection.utm()

CASES = [
    (lambda: z.Projection("mercator"), ValueError, "unknown projection kind"),
    (lambda: z.Projection("tm", central_meridian=np.nan), ValueError, "central_meridian must be finite"),
    (lambda: z.Projection("tm", ellipsoid=23), ValueError, "1 to 22"),
    (lambda: z.Projection("tm", ellipsoid="sphere"), ValueError, "unknown ellipsoid"),
    (lambda: z.Projection("lambert", standard_parallels=(30.0, 95.0)), ValueError,
     "standard_parallels: 95 is out of range"),
    (lambda: UTM.forward(np.zeros(3), np.zeros(4)), ValueError, "do not broadcast"),
    (lambda: UTM.forward("east", 0.0), TypeError, "array of numbers"),
    (lambda: z.Datum("wgs84", "wgs84", dx=np.inf), ValueError, "dx must be finite"),
    (lambda: z.grid_crossings(UTM, np.zeros(7), "latitude", 0.0, 0.0, 1.0, 1.0), ValueError, "8 values"),
    (lambda: z.densify([0, 1, np.nan], [0, 1, 2], 1.0, 1.0), ValueError, "finite"),
    (lambda: z.igrf(2000.0, 0.0, 0.0, model="wmm"), ValueError, "igrf14"),
    (lambda: z.igrf(2000.0, np.zeros(2), np.zeros(3)), ValueError, "do not broadcast"),
    (lambda: z.tide(np.datetime64("NaT"), 0.0, 0.0), ValueError, "NaT"),
    (lambda: z.tide("not a date", 0.0, 0.0), ValueError, "is not a decimal year or a date"),
    (lambda: z.tide(np.datetime64("2150-01-01"), 0.0, 0.0), ValueError, "1901 to 2099"),
    (lambda: z.cap(np.nan), ValueError, "finite"),
    (lambda: z.filter_channels(np.zeros((2, 3), np.float32), 1.0, 10), ValueError, "16-bit"),
    (lambda: z.CubicSpline([0, 1, 2], [0, 1, 2], ends="periodic"), ValueError, "ends"),
    (lambda: z.least_squares(lambda p: p, [1.0], bounds=([2.0], [3.0])), ValueError, "outside the bounds"),
    (lambda: z.ieee_to_ibm([1.0], threads=-2), ValueError, "threads"),
]


@pytest.mark.parametrize("call,exc,text", CASES, ids=[c[2] for c in CASES])
def test_clear_exceptions(call, exc, text):
    with pytest.raises(exc, match=text):
        call()


@pytest.mark.parametrize("name", ["a\0b.sgy", "trailing.sgy ", ""])
def test_file_names_the_library_would_change(tmp_path, name):
    with pytest.raises(ValueError, match="file name"):
        z.segy.read(str(tmp_path / "x") + "/" + name if name else "")
    with pytest.raises(ValueError, match="file name"):
        z.write_plot_vectors(name and str(tmp_path / name), [1.0], [2.0], [3])


def test_status_error_carries_the_code(tmp_path):
    short = tmp_path / "short.sgy"
    short.write_bytes(b"\0" * 100)
    with pytest.raises(z.StatusError) as info:
        z.segy.read(short)
    assert info.value.status != 0 and str(info.value).startswith(f"status {info.value.status}: ")
