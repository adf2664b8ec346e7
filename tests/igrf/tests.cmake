# The committed coefficient table must be what the generator makes of the committed data.
include(${PROJECT_SOURCE_DIR}/cmake/ZarnuGenerated.cmake)
zarnu_generated_table_check(igrf10_coeffs igrf ${PROJECT_SOURCE_DIR}/tools/igrf/gen_igrf_table.py
                            ${PROJECT_SOURCE_DIR}/src/igrf/igrf10_coeffs.cpp
                            ${PROJECT_SOURCE_DIR}/data/igrf10_coeffs.txt)
