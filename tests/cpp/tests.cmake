# The C++ face: zarnutil32.hpp compiled on its own under the strictest warnings (a build
# target, so that a warning fails the build on every platform, the i686 cross build
# included). test_cpp itself is made from this folder by tests/CMakeLists.txt.
add_library(cpp_header_alone OBJECT ${CMAKE_CURRENT_LIST_DIR}/alone/header_alone.cpp)
# As a host sees it: the include folders the library target hands its users.
target_include_directories(cpp_header_alone PRIVATE $<TARGET_PROPERTY:zarnutil32,INTERFACE_INCLUDE_DIRECTORIES>)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(cpp_header_alone PRIVATE -Wall -Wextra -Wpedantic -Werror -Wshadow -Wconversion
                                                  -Wsign-conversion)
endif()
add_dependencies(test_cpp cpp_header_alone)
