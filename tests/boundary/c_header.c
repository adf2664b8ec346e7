/* The public header compiles as plain C and its routines can be called from C. */
#include "zarnutil32.h"

int zarnu_c_header_check(void);

int zarnu_c_header_check(void) {
  int32_t ell = 20, proj = 1, host = 0;
  double cm = 3.0, lat0 = 0.0, sp = 0.0, fe = 500000.0, fn = 0.0, k0 = 0.9996, zw = 6.0;
  double pb[20];
  CRDPRM(&ell, &proj, &host, &cm, &lat0, &sp, &sp, &fe, &fn, &k0, &zw, pb);
  return pb[7] == 6378137.0;
}
