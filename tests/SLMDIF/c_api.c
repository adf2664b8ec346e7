/* The solver fragments compile as C, and a C callback in the library's calling
 * convention drives LMDIF1 and NLSQ. */
#include "zarnutil32.h"

int zarnu_slmdif_c_check(void);

/* f(x) = x - 3 for one parameter. */
static void ZARNU_CALL line(const int32_t* m, const int32_t* n, const float* x, float* f, int32_t* iflag) {
  (void)m;
  (void)n;
  (void)iflag;
  f[0] = x[0] - 3.0f;
}

int zarnu_slmdif_c_check(void) {
  const int32_t m = 1, n = 1, nret = 100;
  float x[4] = {0.0f, -1e30f, 1e30f, 0.0f}, fvec[1] = {-3.0f}, tol = 1e-5f;
  float par = 0.0f, xnorm = 0.0f, fnorm = 0.0f, gnorm = 0.0f, delta = 0.0f, lambda = 0.0f;
  int32_t info = 0, iter = 0, two = 2;
  const float v[2] = {3.0f, 4.0f};
  LMDIF1(line, &m, &n, x, fvec, &tol, &info, &iter, &nret, &par, &xnorm, &fnorm, &gnorm, &delta, 0);
  if (info < 1 || x[0] < 2.999f || x[0] > 3.001f) return 0;
  x[0] = 0.0f;
  info = 0;
  NLSQ(line, &m, &n, x, fvec, &tol, &iter, 0, &lambda, &fnorm, 0, &info);
  return info == 0 && x[0] > 2.999f && x[0] < 3.001f && ENORM(&two, v) == 5.0f;
}
