# cmake --install: the header, the shared and static libraries, the tool, a CMake package
# (find_package(Zarnutil32) gives Zarnutil32::zarnutil32 and Zarnutil32::zarnutil32_static),
# pkg-config files, and the licence with the font's notice.
include(CMakePackageConfigHelpers)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${PROJECT_SOURCE_DIR}/include/zarnutil32.h ${PROJECT_SOURCE_DIR}/include/zarnutil32.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS zarnutil32 EXPORT Zarnutil32Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS zarnutil32_static EXPORT Zarnutil32Targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET zarnu)
  install(TARGETS zarnu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(EXPORT Zarnutil32Targets NAMESPACE Zarnutil32:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zarnutil32)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/Zarnutil32Config.cmake.in
  ${PROJECT_BINARY_DIR}/Zarnutil32Config.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zarnutil32)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/Zarnutil32ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/Zarnutil32Config.cmake ${PROJECT_BINARY_DIR}/Zarnutil32ConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zarnutil32)

# pkg-config files: zarnutil32.pc for the shared library, zarnutil32-static.pc for the
# static one (libzarnutil32.a, named by its path so that the linker cannot take the shared
# library instead). Each finds the prefix from its own folder, however deep the library
# folder is (lib, lib64, lib/x86_64-linux-gnu).
if(NOT WIN32)
  file(RELATIVE_PATH ZARNU_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" ZARNU_PC_TO_PREFIX "${ZARNU_PC_TO_PREFIX}")
  foreach(pc zarnutil32 zarnutil32-static)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  endforeach()
endif()
