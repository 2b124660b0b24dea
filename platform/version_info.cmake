# Version resources of the machine's files, over the PE reader.
if(NOT TARGET corvalis_files)
  return()
endif()
add_library(corvalis_version_info
  ${CMAKE_CURRENT_SOURCE_DIR}/version_info.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/version_query.cpp
)
corvalis_target(corvalis_version_info)
target_link_libraries(corvalis_version_info PUBLIC corvalis_platform_core corvalis_files corvalis_pe)

corvalis_test(version_info_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/version_info_test.cpp
  LIBS corvalis_version_info corvalis_testkit)
