# The stroke font table is generated: rerun the generator, then compare its output with
# the committed src/Disputil/font_data.cpp.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  set(zarnu_font_regenerated ${CMAKE_CURRENT_BINARY_DIR}/font_data.regenerated.cpp)
  add_test(NAME Disputil.font_generator_runs
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/font/gen_font.py
                   ${PROJECT_SOURCE_DIR}/tools/font/rowmand.jhf ${zarnu_font_regenerated})
  add_test(NAME Disputil.font_table_matches_its_generator
           COMMAND ${CMAKE_COMMAND} -E compare_files ${zarnu_font_regenerated}
                   ${PROJECT_SOURCE_DIR}/src/Disputil/font_data.cpp)
  set_tests_properties(Disputil.font_generator_runs PROPERTIES LABELS Disputil
                       FIXTURES_SETUP zarnu_font_regenerated)
  set_tests_properties(Disputil.font_table_matches_its_generator PROPERTIES LABELS Disputil
                       FIXTURES_REQUIRED zarnu_font_regenerated)
endif()

# The sine and cosine table of the projection kernels is generated as well.
if(Python3_Interpreter_FOUND)
  set(zarnu_sincos_regenerated ${CMAKE_CURRENT_BINARY_DIR}/sincos_table.regenerated.h)
  add_test(NAME Disputil.sincos_generator_runs
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/projection/gen_sincos_table.py
                   ${zarnu_sincos_regenerated})
  add_test(NAME Disputil.sincos_table_matches_its_generator
           COMMAND ${CMAKE_COMMAND} -E compare_files ${zarnu_sincos_regenerated}
                   ${PROJECT_SOURCE_DIR}/src/Disputil/sincos_table.h)
  set_tests_properties(Disputil.sincos_generator_runs PROPERTIES LABELS Disputil
                       FIXTURES_SETUP zarnu_sincos_regenerated)
  set_tests_properties(Disputil.sincos_table_matches_its_generator PROPERTIES LABELS Disputil
                       FIXTURES_REQUIRED zarnu_sincos_regenerated)
endif()
