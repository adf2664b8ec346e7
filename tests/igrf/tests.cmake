# The committed coefficient table must be what the generator makes of the committed data.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_test(NAME igrf.generated_table_is_current
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/igrf/gen_igrf_table.py
                   ${PROJECT_SOURCE_DIR}/data/igrf10_coeffs.txt --check
                   ${PROJECT_SOURCE_DIR}/src/igrf/igrf10_coeffs.cpp)
  set_tests_properties(igrf.generated_table_is_current PROPERTIES LABELS igrf)
else()
  message(STATUS "Python 3 not found: igrf table generator check not registered")
endif()
