"""Fitting: nonlinear least squares with a Python residual function, in the manner of
scipy.optimize.least_squares. Both solvers work in single precision (float32)
throughout; the residual function receives float64 copies of the float32 parameters and
its residuals are rounded to float32."""


import numpy as np

from . import _core, status
from ._util import StatusError, number, numbers_array

__all__ = ["least_squares", "FitResult", "LM_STATUS"]

#: The words of the lm method's status (LMDIF1's INFO, ``status.LMDIF1``).
LM_STATUS = status.words("LMDIF1")


class FitResult(dict):
    """Result of ``least_squares`` (a dict with attribute access, like scipy's).

    x : float64 parameters found. fun : residuals there. cost : half their sum of squares.
    status : the solver's code (lm: LMDIF1's INFO, ``status.LMDIF1``, words in
    ``LM_STATUS``, ``PAUSED`` (0) when paused; svd: NLSQ's INFO, ``status.NLSQ.DONE`` (0)
    when the residual norm fell no further). success : the fit ended
    at a minimum by the solver's tests and by the checks both faces make (as ``zarnu fit``
    judges it): not when the budget of evaluations ran out, a parameter, residual or the
    residual norm is not finite, the Jacobian has a zero column at the result (a
    parameter whose difference step changes no residual in single precision), or the
    residual norm did not fall from the start (unless the start is already a minimum).
    message : the solver's status in words, or what failed and what to try. verdict : the
    kind of end ("converged", "start is a minimum", "paused", "budget", "not finite",
    "zero column", "no decrease"). nfev : calls of the residual function, the start's
    and the check of the Jacobian at the result included. nit : successful iterations.
    method : "lm" or "svd". For lm also ``fnorm``, ``gnorm`` and ``resume()``, which
    continues a fit paused after ``iterations`` iterations; for svd ``fnorm`` and
    ``damping``.
    """

    def __getattr__(self, name):
        try:
            return self[name]
        except KeyError:
            raise AttributeError(f"FitResult has no attribute {name!r}") from None

    def __dir__(self):
        return [k for k in self.keys() if not k.startswith("_")] + ["resume"]

    def resume(self, iterations=None, max_nfev=None):
        """Continues an lm fit from where this result left it; returns a new FitResult.
        ``max_nfev`` bounds the evaluations of this call (default: as least_squares)."""
        state = self.get("_state")
        if state is None:
            raise ValueError("only an lm fit can be resumed")
        f, xa, fvec, tol, lm_state, nfev = state
        return _run(f, xa, fvec, "lm", tol, iterations, max_nfev, lm_state, nfev)


def _real_array(a, name):
    """A float64 array of the real numbers in ``a``, or TypeError naming ``a``."""
    return numbers_array(a, name).astype(np.float64)


def _wrap(fun, args, kwargs):
    def f(x):
        r = _real_array(fun(x, *args, **kwargs), "the residuals")
        if r.ndim > 1:
            raise ValueError(f"the residual function must return at most a 1-D array, not shape {r.shape}")
        return r.reshape(-1)
    return f


def _parameter_array(x0, bounds, typical):
    x0 = _real_array(x0, "x0")
    if x0.ndim > 1:
        raise ValueError(f"x0 must be a number or a 1-D array, not of shape {x0.shape}")
    x0 = x0.reshape(-1)
    n = x0.size
    if n < 1:
        raise ValueError("x0 has no parameters")
    if bounds is None:
        lo, hi = np.full(n, -_core.NO_BOUND), np.full(n, _core.NO_BOUND)
    else:
        try:
            lo, hi = bounds
        except (TypeError, ValueError):
            raise ValueError("bounds is (lower, upper), each a number or one per parameter") from None
        try:
            lo = np.broadcast_to(_real_array(lo, "lower bounds"), (n,)).copy()
            hi = np.broadcast_to(_real_array(hi, "upper bounds"), (n,)).copy()
        except ValueError:
            raise ValueError(f"bounds must be numbers or {n} values each") from None
        if np.any(np.isnan(lo)) or np.any(np.isnan(hi)) or np.any(lo >= hi):
            raise ValueError("each lower bound must lie below its upper bound")
        if np.any((x0 < lo) | (x0 > hi)):
            raise ValueError("x0 lies outside the bounds")
        # A bound at or beyond the one that stands for none bounds nothing.
        lo = np.maximum(lo, -_core.NO_BOUND)
        hi = np.minimum(hi, _core.NO_BOUND)
    if typical is None:
        typ = np.zeros(n)
    else:
        try:
            typ = np.ascontiguousarray(np.broadcast_to(_real_array(typical, "typical"), (n,)))
        except ValueError:
            raise ValueError(f"typical must be a number or {n} values") from None
    _core.check_fit_arguments(np.ascontiguousarray(x0), typ)
    return np.ascontiguousarray(np.stack([x0, lo, hi, typ]).astype(np.float32))


def least_squares(fun, x0, bounds=None, method="lm", tol=1e-5, args=(), kwargs=None, typical=None,
                  iterations=None, max_nfev=None):
    """Minimises the sum of squares of ``fun(x, *args, **kwargs)`` over x.

    Both solvers work in single precision (float32) throughout: x0, the bounds and the
    typical magnitudes are rounded to float32, fun receives float64 copies of float32
    parameters, and its residuals are rounded to float32 (beyond its range they become
    infinite, and the fit fails as not finite). x0 and typical lie within 1e30, the
    bound that stands for none (as in ``zarnu fit``); bounds beyond it bound nothing.

    fun : callable returning the m residuals (m >= n; a number or a 1-D array of real
        numbers) at the parameters x (float64 array). An exception it raises stops the
        fit and propagates.
    x0 : start values (a number or n of them).
    bounds : None or (lower, upper), numbers or one per parameter (+-inf allowed). As in
        the library's solvers, the bounds only steer the forward-difference steps of the
        Jacobian (steps never cross them); the iterates themselves are not confined.
    method : "lm" (Levenberg-Marquardt, the resumable LMDIF1) or "svd" (a damped
        SVD step searched over the damping, NLSQ).
    tol : relative tolerance of the sum of squares and of the parameters (lm; >= 0).
    typical : typical magnitude of each parameter, the scale of the parameters (0 to
        1e30; default 0). It sizes the difference steps, 0.001 max(|x|, typical) (0.001 when
        both are 0), and lm's first steps. Give it when the answer is far from x0 in
        size: a step of 0.001 |x0| can vanish in residuals far larger than it, which
        the fit reports as a zero column of the Jacobian.
    iterations : lm only: pause after this many successful iterations (status 0);
        ``result.resume()`` continues the same fit.
    max_nfev : the budget of residual evaluations for either method (default 100000,
        as ``zarnu fit --max-calls``); the fit stops at its last accepted point when it
        is spent and reports failure.

    Returns a ``FitResult`` (x, fun, cost, status, message, success, verdict, nfev, nit).
    Raises ValueError for improper input (the status code and its meaning in the
    message), TypeError for arguments or residuals that are not real numbers,
    MemoryError when the work storage could not be had.
    """
    f = _wrap(fun, args, kwargs or {})
    tol = number(tol, "tol")
    if tol < 0:
        raise ValueError("tol must not be negative")
    if method not in ("lm", "svd"):
        raise ValueError('method is "lm" or "svd"')
    if method == "svd" and iterations is not None:
        raise ValueError("iterations and resume() belong to the lm method")
    xa = _parameter_array(x0, bounds, typical)
    f0 = _core.float32_residuals(f(xa[0].astype(np.float64)))
    return _run(f, xa, f0, method, tol, iterations, max_nfev, None, 1)


def _run(f, xa, fvec, method, tol, iterations, max_nfev, lm_state, nfev0):
    if iterations is None:
        nret = 0
    else:
        nret = number(iterations, "iterations", integer=True)
        if nret < 1:
            raise ValueError("iterations must be 1 or more")
    if max_nfev is None:
        budget = _core.DEFAULT_MAX_NFEV
    else:
        budget = number(max_nfev, "max_nfev", integer=True)
        if budget < 1:
            raise ValueError("max_nfev must be 1 or more")
    r = _core.fit(f, xa, fvec, method, tol, budget, nret, lm_state)
    if r["no_memory"]:
        raise MemoryError(r["message"])
    if r["rejected"]:
        m, n = fvec.size, xa.shape[1]
        raise StatusError(r["info"], f"{r['message']}: {m} residuals for {n} parameters, tol {tol}")
    fv = r["fvec"].astype(np.float64)
    nfev = nfev0 + int(r["nfev"])
    out = FitResult(x=r["x"][0].astype(np.float64), fun=fv, cost=0.5 * float(fv @ fv), status=int(r["info"]),
                    message=r["message"], success=bool(r["success"]), verdict=r["verdict"], nfev=nfev,
                    nit=int(r["iter"]) if method == "lm" else int(r["iter"]) - 1, fnorm=float(r["fnorm"]),
                    method=method)
    if method == "lm":
        out["gnorm"] = float(r["gnorm"])
        out["_state"] = (f, r["x"], r["fvec"], tol, r["state"], nfev)
    else:
        out["damping"] = float(r["damping"])
    return out
