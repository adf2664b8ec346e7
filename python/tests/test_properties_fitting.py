"""Property tests of least_squares over generated problems and arguments: nothing crashes,
every failure says so, a success is finite and no worse than the start, and
well-conditioned linear problems reach their minimum with either solver."""

import numpy as np
import pytest

hypothesis = pytest.importorskip("hypothesis")
from hypothesis import HealthCheck, given, settings  # noqa: E402
from hypothesis import strategies as st  # noqa: E402
from hypothesis.extra import numpy as hnp  # noqa: E402

import zarnutil32 as z  # noqa: E402

FAST = settings(max_examples=60, deadline=None, database=None, suppress_health_check=[HealthCheck.too_slow])
METHODS = st.sampled_from(["lm", "svd"])
SUCCESS = {"converged", "start is a minimum"}
FAILURE = {"budget", "not finite", "zero column", "no decrease"}

# Numbers from tiny to huge, with both signs, and the values that are not finite.
EXTREME = st.one_of(
    st.floats(-1e3, 1e3),
    st.sampled_from([0.0, -0.0, 1e-45, -1e-40, 1e-30, 1e30, -1e30, 3e38, -3e38, 1e39, 1e300,
                     np.inf, -np.inf, np.nan]),
)


def check_result(r, start_cost):
    """What every result must hold, whatever the problem."""
    assert r.verdict in SUCCESS | FAILURE | {"paused"}, r.verdict
    assert isinstance(r.message, str) and r.message
    if r.success:
        assert r.verdict in SUCCESS
        assert np.all(np.isfinite(r.x)) and np.all(np.isfinite(r.fun)) and np.isfinite(r.cost)
        assert r.cost <= start_cost * (1 + 1e-6) + 1e-30
    else:
        assert r.verdict in FAILURE, r.message
        assert "typical=" in r.message  # says why, and what to try
    assert r.x.dtype == np.float64 and r.x.ndim == 1
    assert r.nfev >= 1


@st.composite
def linear_problems(draw):
    n = draw(st.integers(1, 3))
    m = n + draw(st.integers(0, 3))
    a = draw(hnp.arrays(np.float64, (m, n), elements=st.floats(-1, 1)))
    a[np.arange(n), np.arange(n)] += 4.0  # diagonally dominant: well conditioned
    b = draw(hnp.arrays(np.float64, m, elements=st.floats(-15, 15)))
    # Starts of ordinary size, or 0. A start far below the answer's size (1e-8 for an
    # answer near 0.1) gives steps below single precision's resolution of the residual
    # norm; such a fit fails as "no decrease" and says so (the other properties).
    start = st.one_of(st.just(0.0), st.floats(1e-3, 10), st.floats(-10, -1e-3))
    x0 = draw(hnp.arrays(np.float64, n, elements=start))
    return a.astype(np.float32), b.astype(np.float32), x0


@FAST
@given(linear_problems(), METHODS)
def test_well_conditioned_linear_problems_reach_their_minimum(problem, method):
    a, b, x0 = problem

    def fun(p):
        return a @ p.astype(np.float32) - b

    r = z.least_squares(fun, x0, method=method)
    best = np.linalg.lstsq(a.astype(np.float64), b.astype(np.float64), rcond=None)[0]
    fmin = np.linalg.norm(a.astype(np.float64) @ best - b)
    # Single precision: a relative 2e-3 of the norm (see the solver suites' random
    # problems), and residuals rounded near 1e-6 of b where the minimum is 0.
    near = fmin * (1 + 2e-3) + 1e-5 * (1 + np.linalg.norm(b))
    if not r.success:
        # The damped SVD search ends once its trial norms differ by less than 0.1 %, and
        # its first damping (100 |x|) leaves a start within rounding of the minimum where
        # it is: such a start may not move, and the fit says so.
        f0 = np.linalg.norm(fun(x0.astype(np.float32)))
        assert r.verdict == "no decrease" and f0 <= max(near, fmin * (1 + 1e-3)), r.message
        return
    assert np.linalg.norm(r.fun) <= near


@FAST
@given(st.lists(EXTREME, min_size=1, max_size=3), st.lists(EXTREME, min_size=1, max_size=3), METHODS,
       st.sampled_from([None, 0.0, 1.0, 1e7]))
def test_extreme_values_in_residuals_and_starts_end_in_a_result_or_a_clear_error(targets, scales, method,
                                                                              typical):
    x0 = np.array(targets[: len(scales)])
    c = np.array(scales[: x0.size] + [1.0] * (x0.size - len(scales)))

    def fun(p):
        with np.errstate(all="ignore"):
            return np.concatenate([c * (p - x0[::-1]), [c.sum() * p.sum()]])

    try:
        r = z.least_squares(fun, x0, method=method, typical=typical, max_nfev=2000)
    except ValueError as e:
        # Only a start beyond 1e30 (the bound that stands for none) or not finite is refused.
        assert not np.all(np.abs(x0) <= 1e30), e
        assert "x0" in str(e)
        return
    with np.errstate(all="ignore"):
        f0 = fun(x0.astype(np.float32).astype(np.float64)).astype(np.float32).astype(np.float64)
        start_cost = 0.5 * float(f0 @ f0)
    check_result(r, start_cost if np.isfinite(start_cost) else np.inf)
    if not np.all(np.isfinite(r.fun)):
        assert not r.success


@FAST
@given(hnp.arrays(hnp.scalar_dtypes(), hnp.array_shapes(min_dims=0, max_dims=2, max_side=3)), METHODS)
def test_any_dtype_and_shape_of_start_is_taken_or_refused_with_a_type_or_value_error(x0, method):
    try:
        r = z.least_squares(lambda p: np.concatenate([p - 1.0, p]), x0, method=method, max_nfev=500)
    except (TypeError, ValueError):
        return
    assert x0.ndim <= 1 and x0.dtype.kind in "biuf"
    check_result(r, np.inf)


RESIDUALS = st.one_of(
    hnp.arrays(hnp.floating_dtypes(), st.integers(1, 4), elements={"allow_nan": True, "allow_infinity": True}),
    hnp.arrays(hnp.integer_dtypes(), st.integers(1, 4)),
    hnp.arrays(np.complex128, st.integers(1, 3)),
    hnp.arrays(np.float64, (2, 2)),
    st.sampled_from([None, "1.0", [1.0, None], b"\x80", object()]),
)


@FAST
@given(RESIDUALS, METHODS)
def test_residuals_of_any_kind_end_in_a_result_or_a_clear_error(value, method):
    def fun(p):
        return value

    try:
        r = z.least_squares(fun, [0.5], method=method, max_nfev=200)
    except (TypeError, ValueError):
        return
    check_result(r, np.inf)
    if r.success:
        assert np.all(np.isfinite(np.asarray(value, dtype=np.float64)))


@FAST
@given(st.lists(st.floats(-1e3, 1e3), min_size=2, max_size=2), st.floats(1e-3, 1e3), METHODS,
       st.integers(1, 60))
def test_a_budget_is_never_passed_by_more_than_the_last_jacobian(x0, decay, method, budget):
    xs = np.linspace(0.0, 5.0, 12)

    def fun(p):
        with np.errstate(all="ignore"):
            return p[0] * np.exp(-xs / decay) + p[1] - (2.0 * np.exp(-xs / decay) + 1.0)

    r = z.least_squares(fun, x0, method=method, max_nfev=budget)
    check_result(r, np.inf)
    assert r.nfev <= 1 + budget + 2 * 2 + 2 * 2  # start, budget, a last Jacobian, the check at the result
