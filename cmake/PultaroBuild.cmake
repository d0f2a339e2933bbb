# Warnings, sanitizers and the helpers that every directory uses to declare
# its tests and fuzz targets.

# Compiler cache, when installed. The source tree is the base directory and the
# working directory is left out of the hash, so two checkouts of the same
# sources (a developer's and CI's) share cached objects.
find_program(PN_CCACHE ccache)
if(PN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(pn_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true ${PN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${pn_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${pn_launcher})
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)

if(PN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(PN_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PN_FUZZERS needs clang (libFuzzer)")
  endif()
  # Coverage feedback for the code under test; the fuzz executables add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# pn_add_test(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest executable whose cases are registered one by one with CTest.
# Its main (tests/support) puts widgets on Qt's offscreen platform; the source
# tree's path reaches the tests as PN_SOURCE_DIR.
function(pn_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} pn_test_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE PN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Parameter values are not printed into test names: some hold addresses,
  # which differ between discovery and the run.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# pn_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> [CORPUS <dirs...>])
# A libFuzzer target; under ctest it runs for PN_FUZZ_SECONDS from its seed corpus.
function(pn_add_fuzzer name)
  if(NOT PN_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${work})
  set(seeds)
  if(F_CORPUS)
    set(seeds ${F_CORPUS})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${PN_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 ${work} ${seeds})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
