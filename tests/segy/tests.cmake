# The converters over all 2^32 bit patterns: a separate executable, labelled exhaustive
# (seconds on many cores, left out of the sanitizer pass).
add_executable(test_segy_exhaustive ${CMAKE_CURRENT_LIST_DIR}/exhaustive/ibm_exhaustive_test.cpp)
target_link_libraries(test_segy_exhaustive PRIVATE zarnutil32_static GTest::gtest GTest::gtest_main)
target_include_directories(test_segy_exhaustive PRIVATE ${PROJECT_SOURCE_DIR}/src)
zarnu_target_flags(test_segy_exhaustive)
zarnu_link_flags(test_segy_exhaustive)
find_package(Threads REQUIRED)
target_link_libraries(test_segy_exhaustive PRIVATE Threads::Threads)
add_test(NAME segy.ibm_exhaustive COMMAND test_segy_exhaustive)
set_tests_properties(segy.ibm_exhaustive PROPERTIES LABELS "segy;exhaustive" TIMEOUT 1800)

