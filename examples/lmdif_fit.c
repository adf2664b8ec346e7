/*
 * Fitting a model with LMDIF1: a decaying exponential plus an offset,
 *
 *     y(x) = a * exp(-x / b) + c,
 *
 * to 30 samples. The example shows the two things a host writes itself:
 *
 *  - the residual callback, in the library's calling convention (ZARNU_CALL), which
 *    fills FVEC(i) = model(x_i) - y_i for the parameters it is given and may stop the
 *    fit by setting IFLAG negative;
 *  - the resume loop: LMDIF1 returns with INFO = 0 after every NRET successful
 *    iterations, and the host calls it again with the state it returned (X, FVEC,
 *    ITER, PAR, XNORM, DELTA) until INFO is non-zero, here printing its progress.
 *
 * The callback finds its data through file-scope variables: the solver passes only the
 * parameters. A host that runs fits in several threads keeps such data per thread.
 *
 * Exits 0 when the fit recovers the parameters the data were made with.
 */
#include <math.h>
#include <stdio.h>

#include "zarnutil32.h"

#define NPTS 30
#define NPAR 3

static float xs[NPTS], ys[NPTS];
static int evaluations;

/* FVEC(i) = a exp(-x_i / b) + c - y_i. */
static void ZARNU_CALL residuals(const int32_t* m, const int32_t* n, const float* x, float* fvec,
                                 int32_t* iflag) {
  int32_t i;
  (void)n;
  ++evaluations;
  if (x[1] <= 0.0f) { /* no decay length: give up rather than divide by zero */
    *iflag = -1;
    return;
  }
  for (i = 0; i < *m; ++i) fvec[i] = x[0] * expf(-xs[i] / x[1]) + x[2] - ys[i];
}

int main(void) {
  const float a = 5.0f, b = 2.5f, c = 1.0f;
  /* The bounded parameter array, column by column: values, lower bounds, upper bounds,
   * typical magnitudes. The bounds only keep the Jacobian's difference steps inside;
   * here they keep b's steps away from 0. */
  float x[4 * NPAR] = {1.0f, 1.0f, 0.0f,         /* start values a, b, c */
                       -1e30f, 1e-3f, -1e30f,    /* lower bounds */
                       1e30f, 1e30f, 1e30f,      /* upper bounds */
                       1.0f, 1.0f, 1.0f};        /* typical magnitudes */
  float fvec[NPTS];
  const int32_t m = NPTS, n = NPAR, nret = 5;
  const float tol = 1.0e-5f, unused = 0.0f;
  int32_t info = 0, iter = 0, iflag = 1, i;
  float par = 0.0f, xnorm = 0.0f, fnorm = 0.0f, gnorm = 0.0f, delta = 0.0f;

  /* Samples with a small deterministic wobble standing in for noise. */
  for (i = 0; i < NPTS; ++i) {
    xs[i] = 0.33f * (float)i;
    ys[i] = a * expf(-xs[i] / b) + c + 0.01f * ((i % 3) - 1);
  }

  /* LMDIF1 does not evaluate the start: the caller passes the residuals there. */
  residuals(&m, &n, x, fvec, &iflag);

  do {
    LMDIF1(residuals, &m, &n, x, fvec, &tol, &info, &iter, &nret, &par, &xnorm, &fnorm, &gnorm, &delta,
           &unused);
    printf("iteration %3d  |F| = %-12.6g a = %-10.6g b = %-10.6g c = %-10.6g INFO = %d\n", (int)iter,
           (double)fnorm, (double)x[0], (double)x[1], (double)x[2], (int)info);
  } while (info == 0);

  printf("%d residual evaluations\n", evaluations);
  if (info < 1 || info > 4) {
    fprintf(stderr, "the fit did not converge (INFO = %d)\n", (int)info);
    return 1;
  }
  if (fabsf(x[0] - a) > 0.02f || fabsf(x[1] - b) > 0.02f || fabsf(x[2] - c) > 0.02f) {
    fprintf(stderr, "the fit missed the parameters the data were made with\n");
    return 1;
  }
  return 0;
}
