# The exported surface of the shared library against the export table, and a host
# program built against an installed copy (find_package and pkg-config).
if(NOT WIN32)
  add_test(NAME boundary.exported_symbols_match_the_table
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_exports.sh $<TARGET_FILE:zarnutil32>
                   ${PROJECT_SOURCE_DIR}/src/boundary/export_table.h)
  set_tests_properties(boundary.exported_symbols_match_the_table PROPERTIES LABELS boundary)
  if(NOT ZARNU_SANITIZE)
    add_test(NAME boundary.postinstall
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/postinstall/run.sh ${PROJECT_BINARY_DIR}
                     ${CMAKE_CURRENT_LIST_DIR}/postinstall ${CMAKE_COMMAND} ${CMAKE_C_COMPILER})
    set_tests_properties(boundary.postinstall PROPERTIES LABELS boundary RUN_SERIAL ON)
  endif()
endif()
