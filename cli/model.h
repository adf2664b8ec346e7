// zarnu model's pieces that tests call in-process: the limits every number is checked
// against, and the position of each station along the profile it draws.
#ifndef ZARNU_CLI_MODEL_H
#define ZARNU_CLI_MODEL_H

#include <string>
#include <vector>

#include "mesh.h"

namespace zarnu::cli {

// Limits of the model's inputs. They bound what single precision carries through the
// body model without overflow (the magnetisation is k * F * (1 + Q)) and keep the run
// time finite: a demagnetisation sweep costs one field evaluation per pair of facets,
// and the pole densities settle within a few sweeps.
namespace model_limits {
inline constexpr double kMaxField = 1e6;         // nT
inline constexpr double kMinSusceptibility = -1;  // SI; the demagnetisation divides by 1 + k/2
inline constexpr double kMaxSusceptibility = 100;
inline constexpr double kMaxQ = 1e4;
inline constexpr double kMaxDensity = 30;        // g/cm^3, as a contrast of either sign
inline constexpr double kMaxDeclination = 360;   // degrees, either sign
inline constexpr int kMaxSweeps = 100;
inline constexpr double kMaxStationCoordinate = kMaxCoordinate;  // as for the vertices
}  // namespace model_limits

struct ModelStation {
  double c1, c2, c3;
};

// Where the stations stand along the profile: the axis title and one position per
// station. A line along c1 (or c2) is drawn against c1 (or c2) itself; an oblique line
// against the coordinate along its direction, from the first station towards the last,
// measured from the origin of c1, c2, so that it reads like the map coordinates; a
// single station against its c1.
struct ProfileAxis {
  std::string title;
  std::vector<double> x;
};
ProfileAxis profile_axis(const std::vector<ModelStation>& stations);

}  // namespace zarnu::cli

#endif
