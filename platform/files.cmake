# Files, folders and drives of the machine, and the table of its running programs.
add_library(corvalis_files
  ${CMAKE_CURRENT_SOURCE_DIR}/file_system.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/file_time.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/folder_cache.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/path_metadata.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/path_syntax.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/process_table.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/short_name.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/wildcard.cpp
)
corvalis_target(corvalis_files)
target_link_libraries(corvalis_files PUBLIC corvalis_platform_core)

corvalis_test(files_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/failed_write_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/file_system_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/folder_cache_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/path_syntax_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/process_table_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/short_name_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/wildcard_test.cpp
  LIBS corvalis_files)
