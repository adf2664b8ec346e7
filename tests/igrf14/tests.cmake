# The IGRF-14 component lives in the extras archive beside the library.
# The archive calls the library's routines, so the library follows it on the link line.
target_link_libraries(test_igrf14 PRIVATE zarnu_extras ${zarnu_test_libs})
target_include_directories(test_igrf14 PRIVATE ${PROJECT_SOURCE_DIR}/extras)

# The committed coefficient table must be what the generator makes of the committed file.
include(${PROJECT_SOURCE_DIR}/cmake/ZarnuGenerated.cmake)
zarnu_generated_table_check(igrf14_coeffs igrf14 ${PROJECT_SOURCE_DIR}/tools/igrf14/gen_igrf14_table.py
                            ${PROJECT_SOURCE_DIR}/extras/igrf14_coeffs.cpp
                            ${PROJECT_SOURCE_DIR}/data/IGRF14.shc)
