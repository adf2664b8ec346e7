// zarnutil32_extras.hpp on its own, first include, under the warnings of
// header_alone.cpp.
#include "zarnutil32_extras.hpp"

namespace {

[[maybe_unused]] zarnu::Igrf14Elements instantiate() { return zarnu::igrf14(2020.0, 0.0, 45.0, 0.0); }

}  // namespace
