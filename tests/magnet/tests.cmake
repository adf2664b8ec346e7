# zarnu model on small meshes and station files written by the script itself.
if(NOT WIN32 AND TARGET zarnu)
  add_test(NAME magnet.cli_model COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/cli_test.sh $<TARGET_FILE:zarnu>)
  set_tests_properties(magnet.cli_model PROPERTIES LABELS magnet)
endif()
