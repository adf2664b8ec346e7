/* The facet-response and magnetic-model declarations compile as C. */
#include "zarnutil32.h"

/* The six writable double pointers in a row take the vertex and edge arrays: the routine closes
   the polygon in place and hands the edges back. */
typedef void(ZARNU_CALL* facet_fn)(const int32_t*, const int32_t*, const float*, const float*, const float*,
                                   const double*, const double*, const double*, const int32_t*, double*, double*,
                                   double*, double*, double*, double*, const int32_t*, const double*, double*);
/* Results go out in single precision here, followed by a status. */
typedef void(ZARNU_CALL* facet2_fn)(const float*, const float*, const void*, const float*, const float*,
                                    const float*, const double*, const double*, const double*, const int32_t*,
                                    const float*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                                    const float*, float*, int32_t*);
typedef void(ZARNU_CALL* tesk_fn)(const int32_t*, const float*, const float*, const float*, const int32_t*,
                                  const float*, const int32_t*, const float*, const int32_t*, const int32_t*,
                                  const int32_t*, const float*, const float*, const float*, float*, int32_t*);

/* Each initializer makes the compiler check the header's prototype against the type spelled out
   above, so a changed parameter draws a diagnostic without any call. */
facet_fn zarnu_c_facet = CALCULATE_FACET_RESPONSE;
facet2_fn zarnu_c_facet2 = CALCULATE_FACET_RESPONSE_V2;
tesk_fn zarnu_c_tesk = TESKMAGNET;
