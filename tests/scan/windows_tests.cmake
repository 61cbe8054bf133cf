# The Windows runner and system queries, with real small processes through
# the real cmd.exe (under Wine in the cross build). Included from
# CMakeLists.txt when WIN32.
add_executable(norvesta_scan_windows_helper runner_windows_helper.cpp)
add_executable(norvesta_scan_windows_tests runner_windows_test.cpp system_windows_test.cpp)
target_link_libraries(norvesta_scan_windows_tests PRIVATE norvesta_scan GTest::gtest_main)
add_dependencies(norvesta_scan_windows_tests norvesta_scan_windows_helper)
gtest_discover_tests(norvesta_scan_windows_tests DISCOVERY_MODE PRE_TEST)
