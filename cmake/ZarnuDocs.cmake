# The reference and the manual page.
#
#   cmake --build build --target docs   the Doxygen HTML reference of zarnutil32.h and
#                                       zarnutil32.hpp in build/docs/html (Debian's
#                                       doxygen); every warning fails it
#   build/docs/zarnu.1                  the manual page, made at build time from the help
#                                       of the zarnu being built; installed in man1
#
# Tests: docs.reference_builds_without_warnings runs the README's command for the
# reference, docs.manual_page_shows_every_subcommand renders the page with man -l.
set(ZARNU_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
# The manual page is written there whether or not Doxygen is installed.
file(MAKE_DIRECTORY ${ZARNU_DOCS_DIR})

find_package(Doxygen QUIET)
find_program(ZARNU_AWK NAMES awk mawk gawk)
if(DOXYGEN_FOUND AND ZARNU_AWK)
  set(ZARNU_DOXYGEN_OUT ${ZARNU_DOCS_DIR})
  configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${ZARNU_DOCS_DIR}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND Doxygen::doxygen ${ZARNU_DOCS_DIR}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -E echo "Reference: ${ZARNU_DOCS_DIR}/html/index.html"
    WORKING_DIRECTORY ${ZARNU_DOCS_DIR}
    COMMENT "Doxygen reference of zarnutil32.h and zarnutil32.hpp"
    VERBATIM)
  if(ZARNU_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME docs.reference_builds_without_warnings
             COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target docs)
    set_tests_properties(docs.reference_builds_without_warnings PROPERTIES LABELS docs)
  endif()
else()
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "The reference needs doxygen: install it (./setup.sh packages test does)"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  message(STATUS "Reference: doxygen not found, the docs target only says so (install doxygen)")
endif()

# The manual page, from the tool's own help; the cross build makes no tool to run.
if(TARGET zarnu AND NOT CMAKE_CROSSCOMPILING)
  set(zarnu_manpage ${ZARNU_DOCS_DIR}/zarnu.1)
  add_custom_command(OUTPUT ${zarnu_manpage}
    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/zarnu_manpage.sh $<TARGET_FILE:zarnu> ${zarnu_manpage}
    DEPENDS zarnu ${PROJECT_SOURCE_DIR}/cmake/zarnu_manpage.sh
    COMMENT "Manual page zarnu.1 from the tool's help"
    VERBATIM)
  add_custom_target(zarnu_manpage ALL DEPENDS ${zarnu_manpage})
  install(FILES ${zarnu_manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  find_program(ZARNU_MAN man)
  if(ZARNU_BUILD_TESTS AND ZARNU_MAN)
    add_test(NAME docs.manual_page_shows_every_subcommand
             COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/check_manpage.sh $<TARGET_FILE:zarnu> ${zarnu_manpage})
    set_tests_properties(docs.manual_page_shows_every_subcommand PROPERTIES LABELS docs)
  endif()
endif()
