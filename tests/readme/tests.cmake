# Every zarnu command line of README.md, taken from the README itself when the test runs,
# so that the two cannot drift apart; each must exit with status 0.
add_test(NAME readme.zarnu_lines_run_as_written
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_readme_lines.sh ${PROJECT_SOURCE_DIR}
                 $<TARGET_FILE_DIR:zarnu>)
set_tests_properties(readme.zarnu_lines_run_as_written PROPERTIES LABELS readme TIMEOUT 600)
