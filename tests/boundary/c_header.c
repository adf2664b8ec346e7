/* The public header compiles as plain C, its prototypes take C function pointers of the
 * same types, and its routines can be called from C, including the solvers driven by a C
 * callback in the library's calling convention, with their statuses compared by name.
 * Returns 1 when every call gave what it should. */
#include "zarnutil32.h"

int zarnu_c_header_check(void);

/* The potential-field prototypes, as a C host would declare pointers to them. */
typedef void(ZARNU_CALL* facet_fn)(const int32_t*, const int32_t*, const float*, const float*, const float*,
                                   const double*, const double*, const double*, const int32_t*, double*, double*,
                                   double*, double*, double*, double*, const int32_t*, const double*, double*);
typedef void(ZARNU_CALL* facet2_fn)(const float*, const float*, const void*, const float*, const float*,
                                    const float*, const double*, const double*, const double*, const int32_t*,
                                    const float*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                                    const float*, float*, int32_t*);
typedef void(ZARNU_CALL* tesk_fn)(const int32_t*, const float*, const float*, const float*, const int32_t*,
                                  const float*, const int32_t*, const float*, const int32_t*, const int32_t*,
                                  const int32_t*, const float*, const float*, const float*, float*, int32_t*);
facet_fn zarnu_c_facet = CALCULATE_FACET_RESPONSE;
facet2_fn zarnu_c_facet2 = CALCULATE_FACET_RESPONSE_V2;
tesk_fn zarnu_c_tesk = TESKMAGNET;

/* f(x) = x - 3 for one parameter. */
static void ZARNU_CALL line(const int32_t* m, const int32_t* n, const float* x, float* f, int32_t* iflag) {
  (void)m;
  (void)n;
  (void)iflag;
  f[0] = x[0] - 3.0f;
}

static int solvers_from_c(void) {
  const int32_t m = 1, n = 1, nret = 100;
  float x[4] = {0.0f, -1e30f, 1e30f, 0.0f}, fvec[1] = {-3.0f}, tol = 1e-5f;
  float par = 0.0f, xnorm = 0.0f, fnorm = 0.0f, gnorm = 0.0f, delta = 0.0f, lambda = 0.0f;
  int32_t info = 0, iter = 0, two = 2;
  const float v[2] = {3.0f, 4.0f};
  LMDIF1(line, &m, &n, x, fvec, &tol, &info, &iter, &nret, &par, &xnorm, &fnorm, &gnorm, &delta, 0);
  if (info < ZARNU_LMDIF1_SUM_CONVERGED || x[0] < 2.999f || x[0] > 3.001f) return 0;
  x[0] = 0.0f;
  info = ZARNU_NLSQ_DONE;
  NLSQ(line, &m, &n, x, fvec, &tol, &iter, 0, &lambda, &fnorm, 0, &info);
  return info == ZARNU_NLSQ_DONE && x[0] > 2.999f && x[0] < 3.001f && ENORM(&two, v) == 5.0f;
}

int zarnu_c_header_check(void) {
  int32_t ell = 20, proj = 1, host = 0;
  double cm = 3.0, lat0 = 0.0, sp = 0.0, fe = 500000.0, fn = 0.0, k0 = 0.9996, zw = 6.0;
  double pb[20];
  const double r = 6371.0, s = 166.7, h = 1.0;
  double gcap = 0.0;
  const double lon = 3.0, lat = 91.0;
  double east = 0.0, north = 0.0;
  int32_t zone = 0, ierr = ZARNU_LL2EN_DONE;
  const float px = -1.0f, py = 2.0f, win[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  CRDPRM(&ell, &proj, &host, &cm, &lat0, &sp, &sp, &fe, &fn, &k0, &zw, pb);
  LL2EN(&lon, &lat, &zone, &east, &north, pb, &ierr);
  GSCAP(&r, &s, &h, &gcap);
  return pb[7] == 6378137.0 && ierr == ZARNU_LL2EN_REJECTED &&
         INWIN(&px, &py, win) == (ZARNU_INWIN_LEFT | ZARNU_INWIN_ABOVE) && gcap > 112.0 && gcap < 114.0 &&
         zarnu_c_facet != 0 && zarnu_c_facet2 != 0 && zarnu_c_tesk != 0 && solvers_from_c();
}
