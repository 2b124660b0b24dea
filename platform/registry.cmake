# The registry store (SQLite) and the regional settings read from it.
add_library(corvalis_registry
  ${CMAKE_CURRENT_SOURCE_DIR}/registry.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/registry_db.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/regional.cpp
)
corvalis_target(corvalis_registry)
target_link_libraries(corvalis_registry PUBLIC corvalis_platform_core PRIVATE corvalis_sqlite3)

corvalis_test(registry_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/registry_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/regional_test.cpp
  LIBS corvalis_registry SQLite::SQLite3)
