find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(MSPACK REQUIRED IMPORTED_TARGET libmspack)
pkg_check_modules(GCAB REQUIRED IMPORTED_TARGET libgcab-1.0)
pkg_check_modules(HIVEX REQUIRED IMPORTED_TARGET hivex)
find_package(CLI11 CONFIG REQUIRED)
if(CORVALIS_TESTS)
  find_package(GTest REQUIRED)
endif()
if(CORVALIS_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The outside tools run once per file the programs hand them, thousands of times in a collection, so
# their start counts: where the archives are there (Debian's -dev packages ship them) a tool is linked
# statically and starts without the dynamic linker. Libraries reach SQLite, libmspack and hivex through
# the targets below, which give the archive to a static tool and the shared library to everyone else.
# (Linking SQLite's archive makes the linker warn about dlopen, which only its extension loading uses,
# and we never load extensions.)
find_library(CORVALIS_SQLITE3_ARCHIVE NAMES libsqlite3.a)
find_library(CORVALIS_MSPACK_ARCHIVE NAMES libmspack.a)
find_library(CORVALIS_HIVEX_ARCHIVE NAMES libhivex.a)
set(corvalis_static_tool "$<BOOL:$<TARGET_PROPERTY:CORVALIS_STATIC_TOOL>>")
add_library(corvalis_sqlite3 INTERFACE)
target_link_libraries(corvalis_sqlite3 INTERFACE
  "$<IF:${corvalis_static_tool},${CORVALIS_SQLITE3_ARCHIVE},SQLite::SQLite3>")
add_library(corvalis_mspack INTERFACE)
target_link_libraries(corvalis_mspack INTERFACE
  "$<IF:${corvalis_static_tool},${CORVALIS_MSPACK_ARCHIVE},PkgConfig::MSPACK>")
target_include_directories(corvalis_mspack INTERFACE ${MSPACK_INCLUDE_DIRS})
add_library(corvalis_hivex INTERFACE)
target_link_libraries(corvalis_hivex INTERFACE
  "$<IF:${corvalis_static_tool},${CORVALIS_HIVEX_ARCHIVE},PkgConfig::HIVEX>")
target_include_directories(corvalis_hivex INTERFACE ${HIVEX_INCLUDE_DIRS})

# corvalis_static_tool(target [RUNTIME_ONLY | SHARED_LIBC]): links a tool statically; RUNTIME_ONLY (a
# tool with a dependency that has no archive) links only the C++ runtime in, which still spares the
# dynamic linker resolving thousands of its symbols; SHARED_LIBC (a program that loads a library at run
# time, as the corvalis command loads libgcab) links the archives and the C++ runtime in and keeps the
# C library shared. Sanitized and fuzzing builds stay dynamic.
function(corvalis_static_tool target)
  cmake_parse_arguments(arg "RUNTIME_ONLY;SHARED_LIBC" "" "" ${ARGN})
  if(CORVALIS_SANITIZE OR CORVALIS_FUZZ OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(archives OFF)
  if(CORVALIS_SQLITE3_ARCHIVE AND CORVALIS_MSPACK_ARCHIVE AND CORVALIS_HIVEX_ARCHIVE)
    set(archives ON)
  endif()
  if(archives AND NOT arg_RUNTIME_ONLY)
    set_target_properties(${target} PROPERTIES CORVALIS_STATIC_TOOL ON)
  endif()
  if(archives AND NOT arg_RUNTIME_ONLY AND NOT arg_SHARED_LIBC)
    # Unused code dropped and one fewer segment: fewer pages for the kernel to set up at each start.
    target_link_options(${target} PRIVATE -static -Wl,--gc-sections -Wl,-z,noseparate-code)
  else()
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections)
  endif()
endfunction()
