"""Fitting: nonlinear least squares with a Python residual function, in the manner of
scipy.optimize.least_squares. Both solvers work in single precision (float32)
throughout; the residual function receives float64 copies of the float32 parameters and
its residuals are rounded to float32."""

import numpy as np

from . import _core, status
from ._util import StatusError, as_array, number

__all__ = ["least_squares", "FitResult", "LM_STATUS"]

#: The words of the lm method's status (LMDIF1's INFO, ``status.LMDIF1``).
LM_STATUS = status.words("LMDIF1")


class FitResult(dict):
    """Result of ``least_squares`` (a dict with attribute access, like scipy's).

    x : float64 parameters found. fun : residuals there. cost : half their sum of squares.
    status : the solver's code (lm: LMDIF1's INFO, ``status.LMDIF1``, words in
    ``LM_STATUS``; ``PAUSED`` (0) unfinished; svd: NLSQ's INFO, ``status.NLSQ.DONE`` (0)
    when the residual norm fell no further). message : the status in words. success :
    the fit ended at a minimum (lm: a convergence test or a tol too small to go on; svd:
    a normal end) with finite parameters and residuals, as ``zarnu fit`` judges it.
    nfev : calls of the residual function. nit : successful iterations.
    method : "lm" or "svd". For lm also ``fnorm``, ``gnorm`` and ``resume()``, which
    continues a fit stopped after ``iterations`` iterations.
    """

    __getattr__ = dict.__getitem__

    def __dir__(self):
        return list(self.keys())

    def resume(self, iterations=None):
        """Continues an lm fit from where this result left it; returns a new FitResult."""
        state = self.get("_state")
        if state is None:
            raise ValueError("only an lm fit can be resumed")
        return _lm_run(*state, iterations=iterations, previous=self)


def _wrap(fun, args, kwargs):
    def f(x):
        r = np.asarray(fun(x, *args, **kwargs), dtype=np.float64)
        return r.reshape(-1)
    return f


def _parameter_array(x0, bounds, typical):
    x0 = as_array(x0, np.float64, "x0", finite=True).reshape(-1)
    n = x0.size
    if n < 1:
        raise ValueError("x0 has no parameters")
    if bounds is None:
        lo, hi = np.full(n, -1e30), np.full(n, 1e30)
    else:
        try:
            lo, hi = bounds
        except (TypeError, ValueError):
            raise ValueError("bounds is (lower, upper), each a number or one per parameter") from None
        lo = np.broadcast_to(as_array(lo, np.float64, "lower bounds"), (n,)).copy()
        hi = np.broadcast_to(as_array(hi, np.float64, "upper bounds"), (n,)).copy()
        lo[np.isneginf(lo)] = -1e30
        hi[np.isposinf(hi)] = 1e30
        if np.any(np.isnan(lo)) or np.any(np.isnan(hi)) or np.any(lo >= hi):
            raise ValueError("each lower bound must lie below its upper bound")
        if np.any((x0 < lo) | (x0 > hi)):
            raise ValueError("x0 lies outside the bounds")
    typ = np.zeros(n) if typical is None else np.broadcast_to(as_array(typical, np.float64, "typical",
                                                                         finite=True), (n,))
    return np.ascontiguousarray(np.stack([x0, lo, hi, typ]).astype(np.float32))


def least_squares(fun, x0, bounds=None, method="lm", tol=1e-5, args=(), kwargs=None, typical=None,
                  iterations=None):
    """Minimises the sum of squares of ``fun(x, *args, **kwargs)`` over x.

    fun : callable returning the m residuals (m >= n) at the parameters x (float64 array).
        An exception it raises stops the fit and propagates.
    x0 : start values (n).
    bounds : None or (lower, upper), numbers or one per parameter (+-inf allowed). As in
        the library's solvers, the bounds only steer the forward-difference steps of the
        Jacobian (steps never cross them); the iterates themselves are not confined.
    method : "lm" (Levenberg-Marquardt, the resumable LMDIF1) or "svd" (a damped
        SVD step searched over the damping, NLSQ).
    tol : relative tolerance of the sum of squares and of the parameters (lm; >= 0).
    typical : typical magnitude of each parameter (sizes the difference steps; default 0:
        steps of 0.001 |x|, or 0.001 at 0).
    iterations : lm only: stop after this many successful iterations and return status 0;
        ``result.resume()`` continues the same fit.

    Returns a ``FitResult`` (x, fun, cost, status, message, success, nfev, nit). Raises
    ValueError for improper input (the status code and its meaning in the message),
    MemoryError when the work storage could not be had.
    """
    f = _wrap(fun, args, kwargs or {})
    tol = number(tol, "tol")
    if tol < 0:
        raise ValueError("tol must not be negative")
    xa = _parameter_array(x0, bounds, typical)
    f0 = np.asarray(f(xa[0].astype(np.float64)), dtype=np.float32)
    m, n = f0.size, xa.shape[1]
    if m < n:
        raise StatusError(status.LMDIF1.IMPROPER_INPUT if method == "lm" else status.NLSQ.IMPROPER_INPUT,
                          f"improper input: {m} residuals for {n} parameters (m >= n is needed)")
    if method == "lm":
        state = (f, xa, f0, tol, 0, 0.0, 0.0, 0.0, 1)
        return _lm_run(*state, iterations=iterations)
    if method == "svd":
        if iterations is not None:
            raise ValueError("iterations and resume() belong to the lm method")
        x, fvec, it, lam, fnorm, info, nfev = _core.nlsq(f, xa, m, tol)
        if info == status.NLSQ.IMPROPER_INPUT:
            raise StatusError(info, status.text("NLSQ", info))
        if info == status.NLSQ.NO_MEMORY:
            raise MemoryError(status.text("NLSQ", info))
        fv = fvec.astype(np.float64)
        success, msg = _verdict(info == status.NLSQ.DONE, status.text("NLSQ", info), x[0], fvec, fnorm)
        return FitResult(x=x[0].astype(np.float64), fun=fv, cost=0.5 * float(fv @ fv), status=int(info),
                         message=msg, success=success, nfev=nfev + 1, nit=it - 1, fnorm=float(fnorm),
                         damping=float(lam), method="svd")
    raise ValueError('method is "lm" or "svd"')


def _lm_run(f, xa, fvec, tol, it, par, xnorm, delta, nfev0, iterations=None, previous=None):
    if iterations is None:
        nret = 2**31 - 1
    else:
        nret = number(iterations, "iterations", integer=True)
        if nret < 1:
            raise ValueError("iterations must be 1 or more")
    x, fv, info, it, par, xnorm, fnorm, gnorm, delta, nfev = _core.lmdif1(f, xa, fvec, tol, it, nret, par, xnorm,
                                                                       delta)
    if info == status.LMDIF1.IMPROPER_INPUT:
        raise StatusError(info, status.text("LMDIF1", info))
    if info == status.LMDIF1.NO_MEMORY:
        raise MemoryError(status.text("LMDIF1", info))
    nfev += nfev0
    success, msg = _verdict(_core.lmdif1_converged(info), status.text("LMDIF1", info), x[0], fv, fnorm)
    fd = fv.astype(np.float64)
    r = FitResult(x=x[0].astype(np.float64), fun=fd, cost=0.5 * float(fd @ fd), status=int(info), message=msg,
                  success=success, nfev=int(nfev), nit=int(it), fnorm=float(fnorm), gnorm=float(gnorm),
                  method="lm")
    r["_state"] = (f, x, fv, tol, it, par, xnorm, delta, nfev)
    return r


def _verdict(converged, message, x, fvec, fnorm):
    """(success, message) of a fit: the solver's verdict, unless a parameter, a residual
    or their norm is not finite, which is a failure whatever the status says."""
    if not _core.fit_finite(np.ascontiguousarray(x, np.float32), np.ascontiguousarray(fvec, np.float32),
                            float(fnorm)):
        return False, f"the result is not finite ({message}): try other start values"
    return bool(converged), message
