# The exported surface, made from the export table src/boundary/export_table.h.
#
# Linux: a version script that exports exactly the table's names and hides everything
# else (helpers, the C++ runtime). Windows: a module-definition file that exports every
# routine under its plain name and under its __stdcall decoration _NAME@bytes, both bound
# to the same entry.

function(zarnu_read_export_table table out_names out_slots)
  # Read the whole file and match every row: the rows end in a line-continuation
  # backslash, which would escape a list separator if read line by line.
  file(READ ${table} text)
  string(REGEX MATCHALL "X\\([A-Z0-9_]+, *[0-9]+\\)" rows "${text}")
  set(names "")
  set(slots "")
  foreach(row IN LISTS rows)
    string(REGEX MATCH "X\\(([A-Z0-9_]+), *([0-9]+)\\)" _ "${row}")
    list(APPEND names ${CMAKE_MATCH_1})
    list(APPEND slots ${CMAKE_MATCH_2})
  endforeach()
  set(${out_names} ${names} PARENT_SCOPE)
  set(${out_slots} ${slots} PARENT_SCOPE)
endfunction()

function(zarnu_export_surface target table)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  zarnu_read_export_table(${table} names slots)
  if(WIN32)
    # The DLL's exports: NAME and _NAME@bytes for each row, bound to the same entry. In
    # a .def file the linker adds the leading underscore of the i686 C decoration to the
    # internal symbol, so "CRDPRM@48" names the compiler's _CRDPRM@48.
    set(def "LIBRARY Zarnutil32.dll\nEXPORTS\n")
    # The import library for hosts built with this compiler: their calls reference the
    # decorated _NAME@bytes and import the routine by its plain name.
    set(imp "LIBRARY Zarnutil32.dll\nEXPORTS\n")
    # Exported symbols, to be made local in the copy of the static library that the tests
    # link on Windows, so that the tests call the exported routines through the DLL.
    set(localize "")
    foreach(name slot IN ZIP_LISTS names slots)
      math(EXPR bytes "${slot} * 4")
      string(APPEND def "  ${name} = ${name}@${bytes}\n  _${name}@${bytes} = ${name}@${bytes}\n")
      string(APPEND imp "  ${name}@${bytes}\n")
      string(APPEND localize "_${name}@${bytes}\n")
    endforeach()
    set(def_file ${CMAKE_CURRENT_BINARY_DIR}/Zarnutil32.def)
    set(imp_file ${CMAKE_CURRENT_BINARY_DIR}/Zarnutil32.imports.def)
    set(localize_file ${CMAKE_CURRENT_BINARY_DIR}/Zarnutil32.exported-symbols.txt)
    file(CONFIGURE OUTPUT ${def_file} CONTENT "${def}")
    file(CONFIGURE OUTPUT ${imp_file} CONTENT "${imp}")
    file(CONFIGURE OUTPUT ${localize_file} CONTENT "${localize}")
    target_sources(${target} PRIVATE ${def_file})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME Zarnutil32 PREFIX "" IMPORT_PREFIX "lib")
    # The C and C++ runtimes are linked in, so the DLL needs only system DLLs.
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${ZARNU_DLLTOOL} -k -d ${imp_file} -D Zarnutil32.dll -l $<TARGET_LINKER_FILE:${target}>
      COMMENT "Import library with the decorated names of Zarnutil32.dll")
    set(ZARNU_EXPORTED_SYMBOLS_FILE ${localize_file} PARENT_SCOPE)
  else()
    set(map "{\n  global:\n")
    foreach(name IN LISTS names)
      string(APPEND map "    ${name};\n")
    endforeach()
    string(APPEND map "  local:\n    *;\n};\n")
    set(map_file ${CMAKE_CURRENT_BINARY_DIR}/zarnutil32.map)
    file(CONFIGURE OUTPUT ${map_file} CONTENT "${map}")
    target_link_options(${target} PRIVATE -Wl,--version-script=${map_file} -Wl,--no-undefined)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map_file})
    target_link_libraries(${target} PRIVATE m)
  endif()
endfunction()

# Windows: the static library with every exported routine made local, for the tests.
# Linked before the DLL's import library, it supplies the internal routines while every
# call of an exported routine goes through the DLL.
function(zarnu_internal_archive static_target out_target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/libzarnutil32_internal.a)
  add_custom_command(OUTPUT ${out}
    COMMAND ${ZARNU_OBJCOPY} --localize-symbols=${ZARNU_EXPORTED_SYMBOLS_FILE}
            $<TARGET_FILE:${static_target}> ${out}
    DEPENDS ${static_target} ${ZARNU_EXPORTED_SYMBOLS_FILE}
    COMMENT "Internal routines of the static library, exported ones made local")
  add_custom_target(${out_target}_file DEPENDS ${out})
  add_library(${out_target} STATIC IMPORTED GLOBAL)
  set_target_properties(${out_target} PROPERTIES IMPORTED_LOCATION ${out})
  add_dependencies(${out_target} ${out_target}_file)
endfunction()
