# The registry: its SQLite store, the hive files of an attached installation, and the regional
# settings read from it.
add_library(corvalis_registry
  ${CMAKE_CURRENT_SOURCE_DIR}/hive_file.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/registry.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/registry_db.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/registry_hive.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/registry_sqlite.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/regional.cpp
)
corvalis_target(corvalis_registry)
target_link_libraries(corvalis_registry PUBLIC corvalis_platform_core PRIVATE corvalis_pe corvalis_sqlite3
                      corvalis_hivex)

corvalis_test(registry_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/registry_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/regional_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/hive_test.cpp
  LIBS corvalis_registry SQLite::SQLite3)
