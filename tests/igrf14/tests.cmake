# The IGRF-14 component lives in the extras archive beside the library.
# The archive calls the library's routines, so the library follows it on the link line.
target_link_libraries(test_igrf14 PRIVATE zarnu_extras ${zarnu_test_libs})
target_include_directories(test_igrf14 PRIVATE ${PROJECT_SOURCE_DIR}/extras)

# The committed coefficient table must be what the generator makes of the committed file.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_test(NAME igrf14.generated_table_is_current
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/igrf14/gen_igrf14_table.py
                   ${PROJECT_SOURCE_DIR}/data/IGRF14.shc --check
                   ${PROJECT_SOURCE_DIR}/extras/igrf14_coeffs.cpp)
  set_tests_properties(igrf14.generated_table_is_current PROPERTIES LABELS igrf14)
else()
  message(STATUS "Python 3 not found: IGRF-14 table generator check not registered")
endif()
