# The C++ faces: zarnutil32.hpp, and zarnutil32_extras.hpp over the extras library.
# test_cpp itself is made from this folder by tests/CMakeLists.txt; it also links the
# extras, ahead of the library they call.
target_link_libraries(test_cpp PRIVATE zarnu_extras ${zarnu_test_libs})

# Each face header compiled on its own under the strictest warnings, as a host sees it
# (the include folders the targets hand their users): build targets, so that a warning
# fails the build on every platform, the i686 cross build included.
foreach(face header extras)
  add_library(cpp_${face}_alone OBJECT ${CMAKE_CURRENT_LIST_DIR}/alone/${face}_alone.cpp)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(cpp_${face}_alone PRIVATE -Wall -Wextra -Wpedantic -Werror -Wshadow -Wconversion
                                                     -Wsign-conversion)
  endif()
  add_dependencies(test_cpp cpp_${face}_alone)
endforeach()
target_include_directories(cpp_header_alone PRIVATE $<TARGET_PROPERTY:zarnutil32,INTERFACE_INCLUDE_DIRECTORIES>)
target_include_directories(cpp_extras_alone PRIVATE $<TARGET_PROPERTY:zarnu_extras,INTERFACE_INCLUDE_DIRECTORIES>)
