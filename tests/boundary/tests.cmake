# The exported surface of the shared library against the export table, a host program
# built against an installed copy (find_package and pkg-config), and the layers of the
# tree (cli/ and python/ over include/ and extras/ only, extras/ over include/, src/ over
# nothing but itself and include/).
if(NOT WIN32)
  find_program(ZARNU_PYTHON3 NAMES python3)
  if(ZARNU_PYTHON3)
    add_test(NAME boundary.layering COMMAND ${ZARNU_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/layering.py ${PROJECT_SOURCE_DIR})
    set_tests_properties(boundary.layering PROPERTIES LABELS boundary)
  endif()
  add_test(NAME boundary.exported_symbols_match_the_table
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_exports.sh $<TARGET_FILE:zarnutil32>
                   ${PROJECT_SOURCE_DIR}/src/boundary/export_table.h)
  set_tests_properties(boundary.exported_symbols_match_the_table PROPERTIES LABELS boundary)
  if(NOT ZARNU_SANITIZE)
    add_test(NAME boundary.postinstall
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/postinstall/run.sh ${PROJECT_BINARY_DIR}
                     ${CMAKE_CURRENT_LIST_DIR}/postinstall ${CMAKE_COMMAND} ${CMAKE_C_COMPILER}
                     ${CMAKE_CXX_COMPILER})
    set_tests_properties(boundary.postinstall PROPERTIES LABELS boundary RUN_SERIAL ON)
  endif()
endif()

if(WIN32)
  # The DLL's export table: every row under exactly NAME and _NAME@bytes, nothing else,
  # and no runtime DLL beyond the system's own.
  add_test(NAME boundary.dll_exports_match_the_table
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/windows/check_dll_exports.sh ${ZARNU_OBJDUMP}
                   $<TARGET_FILE:zarnutil32> ${PROJECT_SOURCE_DIR}/src/boundary/export_table.h)
  set_tests_properties(boundary.dll_exports_match_the_table PROPERTIES LABELS boundary)

  # A host that loads the DLL by name and calls through both export names.
  add_executable(dll_loader ${CMAKE_CURRENT_LIST_DIR}/windows/loader.cpp)
  target_include_directories(dll_loader PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
  add_dependencies(dll_loader zarnutil32)
  zarnu_target_flags(dll_loader)
  add_test(NAME boundary.dll_loader COMMAND dll_loader)
  set_tests_properties(boundary.dll_loader PROPERTIES LABELS boundary)
endif()
