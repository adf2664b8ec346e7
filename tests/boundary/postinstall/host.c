/* A host program built against the installed library. */
#include <stdio.h>
#include <zarnutil32.h>

int main(void) {
  int32_t ell = 20, proj = 1, host = 0;
  double cm = -177.0, lat0 = 0.0, sp = 0.0, fe = 500000.0, fn = 0.0, k0 = 0.9996, zw = 6.0;
  double pb[20];
  CRDPRM(&ell, &proj, &host, &cm, &lat0, &sp, &sp, &fe, &fn, &k0, &zw, pb);
  if (pb[7] != 6378137.0) {
    fprintf(stderr, "unexpected semi-major axis %.3f\n", pb[7]);
    return 1;
  }
  puts("installed library linked and called");
  return 0;
}
