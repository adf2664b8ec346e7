import ctypes

import numpy as np
import pytest

import zarnutil32


@pytest.fixture(scope="session")
def clib():
    """The shared library the module loaded, opened again through ctypes: a second path
    to the same routines for comparisons."""
    with open("/proc/self/maps") as fh:
        paths = {line.split()[-1] for line in fh if "libzarnutil32.so" in line}
    assert paths, "libzarnutil32.so is not loaded"
    return ctypes.CDLL(sorted(paths)[0])


@pytest.fixture(scope="session")
def rng():
    return np.random.default_rng(20261225)


def pytest_report_header(config):
    return f"zarnutil32 from {zarnutil32.__file__}"
