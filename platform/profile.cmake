# The profile functions (INI files by Windows path) over the machine's files.
add_library(corvalis_profile ${CMAKE_CURRENT_SOURCE_DIR}/profile.cpp)
corvalis_target(corvalis_profile)
target_link_libraries(corvalis_profile PUBLIC corvalis_platform_core corvalis_files)

corvalis_test(profile_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/profile_test.cpp
  LIBS corvalis_profile corvalis_testkit)
