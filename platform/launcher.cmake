# Program starts on the machine, delayed moves and the restart, and the Platform that opens a machine.
add_library(corvalis_launcher
  ${CMAKE_CURRENT_SOURCE_DIR}/command_line.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/launcher.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/restart.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/keystrokes.cpp
)
corvalis_target(corvalis_launcher)
target_link_libraries(corvalis_launcher PUBLIC corvalis_files corvalis_registry)

if(CORVALIS_TESTS)
  # Stands in for a program the machine starts: reports what it was given, then exits as told.
  add_executable(launcher_probe ${CMAKE_CURRENT_SOURCE_DIR}/tests/launcher_probe.cpp)
  corvalis_target(launcher_probe)
endif()

corvalis_test(launcher_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/launcher_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/restart_test.cpp
  LIBS corvalis_launcher corvalis_testkit)
if(CORVALIS_TESTS)
  # The tests start these from the build's program folder.
  add_dependencies(launcher_tests launcher_probe corvalis-batch)
endif()
