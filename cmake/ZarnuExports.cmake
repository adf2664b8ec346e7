# The exported surface, made from the export table src/boundary/export_table.h.
#
# Linux: a version script that exports exactly the table's names and hides everything
# else (helpers, the C++ runtime). Windows: a module-definition file that exports every
# routine under its plain name and under its __stdcall decoration _NAME@bytes, both bound
# to the same entry.

function(zarnu_read_export_table table out_names out_slots)
  file(STRINGS ${table} rows REGEX "^[ \t]*X\\([A-Z0-9_]+, *[0-9]+\\)")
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
    set(def "LIBRARY Zarnutil32.dll\nEXPORTS\n")
    foreach(name slot IN ZIP_LISTS names slots)
      math(EXPR bytes "${slot} * 4")
      # The compiler decorates a __stdcall routine as _NAME@bytes; the linker's own
      # spelling of that symbol in a .def file drops the leading underscore.
      string(APPEND def "  ${name} = ${name}@${bytes}\n  _${name}@${bytes} = ${name}@${bytes}\n")
    endforeach()
    set(def_file ${CMAKE_CURRENT_BINARY_DIR}/Zarnutil32.def)
    file(CONFIGURE OUTPUT ${def_file} CONTENT "${def}")
    target_sources(${target} PRIVATE ${def_file})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME Zarnutil32 PREFIX "" IMPORT_PREFIX "lib")
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--kill-at)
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
