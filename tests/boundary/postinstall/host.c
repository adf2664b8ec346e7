/* A host program built against the installed library. IGRF10 is among the routines that
 * need the C++ runtime, so a static link that leaves it out fails here. */
#include <stdio.h>
#include <zarnutil32.h>

int main(void) {
  int32_t ell = 20, proj = 1, host = 0;
  double cm = -177.0, lat0 = 0.0, sp = 0.0, fe = 500000.0, fn = 0.0, k0 = 0.9996, zw = 6.0;
  double pb[20];
  int32_t itype = 1, status = 0;
  double date = 2005.0, lat = 45.0, elong = 0.0, alt = 0.0;
  double dec, dip, fint, ddec, ddip, dfint;

  CRDPRM(&ell, &proj, &host, &cm, &lat0, &sp, &sp, &fe, &fn, &k0, &zw, pb);
  if (pb[7] != 6378137.0) {
    fprintf(stderr, "unexpected semi-major axis %.3f\n", pb[7]);
    return 1;
  }
  IGRF10(&itype, &date, &lat, &elong, &alt, &dec, &dip, &fint, &ddec, &ddip, &dfint, &status);
  if (status != 0 || fint < 40000.0 || fint > 50000.0) {
    fprintf(stderr, "unexpected field: status %d, intensity %.1f nT\n", (int)status, fint);
    return 1;
  }
  puts("installed library linked and called");
  return 0;
}
