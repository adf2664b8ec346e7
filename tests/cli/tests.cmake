# The tool's tests run the built zarnu (ZARNU_CLI_PATH) and also call its readers and
# helpers in-process, so the executable carries the tool's objects as well. The extras
# archive among them calls the library's routines, so the library follows it.
target_link_libraries(test_cli PRIVATE zarnu_tool zarnu_extras ${zarnu_test_libs})
