# The suites of extras/, one file per component (igrf14.cpp -> igrf14_test.cpp). The
# components live in the extras archive beside the library; the archive calls the
# library's routines, so the library follows it on the link line.
target_link_libraries(test_extras PRIVATE zarnu_extras ${zarnu_test_libs})
target_include_directories(test_extras PRIVATE ${PROJECT_SOURCE_DIR}/extras)

# The committed IGRF-14 coefficient table must be what the generator makes of the
# committed file.
include(${PROJECT_SOURCE_DIR}/cmake/ZarnuGenerated.cmake)
zarnu_generated_table_check(igrf14_coeffs extras ${PROJECT_SOURCE_DIR}/tools/igrf14/gen_igrf14_table.py
                            ${PROJECT_SOURCE_DIR}/extras/igrf14_coeffs.cpp
                            ${PROJECT_SOURCE_DIR}/data/IGRF14.shc)
