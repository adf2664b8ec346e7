# Generated tables stay what their generators make: a test reruns the generator into the
# build folder and a second compares its output with the committed file.
#
#   zarnu_generated_table_check(NAME LABEL GENERATOR COMMITTED [ARGS ...])
#
# runs `python3 GENERATOR ARGS... OUT` and then compares OUT with COMMITTED. Without a
# Python 3 interpreter the checks are not registered (and CMake says so).
include_guard(GLOBAL)
find_package(Python3 COMPONENTS Interpreter QUIET)

function(zarnu_generated_table_check name label generator committed)
  if(NOT Python3_Interpreter_FOUND)
    message(STATUS "Python 3 not found: ${name} not registered")
    return()
  endif()
  get_filename_component(committed_name ${committed} NAME)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}.regenerated.${committed_name})
  add_test(NAME ${label}.${name}_generator_runs COMMAND ${Python3_EXECUTABLE} ${generator} ${ARGN} ${out})
  add_test(NAME ${label}.${name}_table_matches_its_generator
           COMMAND ${CMAKE_COMMAND} -E compare_files ${out} ${committed})
  set_tests_properties(${label}.${name}_generator_runs PROPERTIES LABELS ${label}
                       FIXTURES_SETUP zarnu_${name}_regenerated)
  set_tests_properties(${label}.${name}_table_matches_its_generator PROPERTIES LABELS ${label}
                       FIXTURES_REQUIRED zarnu_${name}_regenerated)
endfunction()
