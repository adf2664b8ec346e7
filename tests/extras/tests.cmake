# The SEG-Y and other shared components live in the extras archive beside the library.
# The archive calls the library's routines, so the library follows it on the link line.
target_link_libraries(test_extras PRIVATE zarnu_extras ${zarnu_test_libs})
target_include_directories(test_extras PRIVATE ${PROJECT_SOURCE_DIR}/extras)
