/* The unit's public declarations compile as C and can be called from C. */
#include "zarnutil32.h"

int igrf_api_from_c(double* gcap) {
  const double r = 6371.0, s = 166.7, h = 1.0;
  GSCAP(&r, &s, &h, gcap);
  return 0;
}
