// The IGRF-14 coefficient table (generated into igrf14_coeffs.cpp by
// tools/igrf14/gen_igrf14_table.py from data/IGRF14.shc).
#ifndef ZARNU_EXTRAS_IGRF14_TABLE_H
#define ZARNU_EXTRAS_IGRF14_TABLE_H

namespace zarnu::extras::igrf14_table {

inline constexpr int kMaxDegree = 13;
inline constexpr int kSlots = kMaxDegree * (kMaxDegree + 2);  // 195
inline constexpr int kEpochCount = 27;                         // 1900.0 .. 2030.0

// Epochs, decimal years, five years apart.
extern const double kEpochs[kEpochCount];
// One set per epoch, nT: g(1,0), g(1,1), h(1,1), g(2,0), g(2,1), h(2,1), g(2,2), h(2,2), ...
extern const double kGauss[kEpochCount][kSlots];

// Slot of g(n,m), or of h(n,m) when `h`, within a set (from 0).
constexpr int slot(int n, int m, bool h) { return n * n - 1 + (m == 0 ? 0 : 2 * m - 1 + (h ? 1 : 0)); }

}  // namespace zarnu::extras::igrf14_table

#endif
