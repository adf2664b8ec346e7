// zarnu model's pieces that tests call in-process: the position of each station along
// the profile it draws. The limits every number is checked against are the faces'
// (extras/checks_potential.h).
#ifndef ZARNU_CLI_MODEL_H
#define ZARNU_CLI_MODEL_H

#include <string>
#include <vector>

#include "mesh.h"

namespace zarnu::cli {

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
