# cmake --install: the header, the shared and static libraries, a CMake package
# (find_package(Zarnutil32) gives Zarnutil32::zarnutil32) and a pkg-config file.
include(CMakePackageConfigHelpers)

install(FILES ${PROJECT_SOURCE_DIR}/include/zarnutil32.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS zarnutil32 EXPORT Zarnutil32Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS zarnutil32_static ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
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

# The static archive is libzarnutil32_static.a; a static link also needs the C++
# runtime and libm, which Libs.private names.
configure_file(${PROJECT_SOURCE_DIR}/cmake/zarnutil32.pc.in ${PROJECT_BINARY_DIR}/zarnutil32.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zarnutil32.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
