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

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor> $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>)

# LLVM's linker when installed (scripts/install-deps installs it): it links
# the test programs, the largest of the build, in a fraction of the system
# linker's time. Without it the system linker is used.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld PN_HAVE_LLD)
if(PN_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The distribution's hardening, as dpkg-buildflags gives it to a package
# built with hardening=+all: the setuid helper and the hooks the PPP daemon
# runs as root above all. The release tree (which CI packages) and the
# package's build have it; the sanitizers' build does not (fortified
# functions and AddressSanitizer do not mix).
option(PN_HARDENING "Build with the distribution's hardening flags (stack protector, fortified functions, full RELRO, PIE)" OFF)
if(PN_HARDENING)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_compile_definitions(_FORTIFY_SOURCE=2)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  # Executables linked as PIE (CMAKE_POSITION_INDEPENDENT_CODE), whatever the compiler's default.
  include(CheckPIESupported)
  check_pie_supported()
endif()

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

# pn_add_test(<name> SOURCES <files...> LIBS <targets...> [OWN_PROGRAM])
# A GoogleTest suite. Its sources become an object library <name> (so
# target_compile_definitions, add_dependencies and AUTOMOC on <name> keep
# working), and the suites of one area of the tree (tests/platform,
# tests/sysconfig, tests/PultaroApp/regional, ...) are linked into one test
# program: linking, not compiling, is what a program per suite costs. Each
# GoogleTest suite runs in a process of its own, so suites never share global
# state, Qt application objects or environment variables; what a program does
# before main (static values) is paid by every suite of the area, so keep it
# cheap. Names at namespace scope must differ between the suites of an area.
# A suite with a main of its own, or marked OWN_PROGRAM (one whose cases must
# each run alone in a process), gets a program to itself and a process per case.
# With PN_TEST_PCH on, its sources reuse the precompiled header of
# tests/support (GoogleTest and Qt Core) instead of parsing those again.
# Its main (tests/support) puts widgets on Qt's offscreen platform; the source
# tree's path reaches the tests as PN_SOURCE_DIR.
function(pn_add_test name)
  cmake_parse_arguments(T "OWN_PROGRAM" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${T_SOURCES})
  # Never in unity batches: suites' fixtures and helpers must not clash, and
  # each test is registered once.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${name} PUBLIC ${T_LIBS} pn_test_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE PN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  pn_compile_as_test_code(${name})
  if(PN_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM pn_test_pch)
  endif()
  set(own ${T_OWN_PROGRAM})
  foreach(source IN LISTS T_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    if(source MATCHES "\\.(cpp|cc|cxx)$" AND EXISTS ${source})
      file(STRINGS ${source} mains REGEX "^int main\\(")
      if(mains)
        set(own TRUE)
      endif()
    endif()
  endforeach()
  if(own)
    set(program ${name}_program)
    set(dir ${CMAKE_CURRENT_BINARY_DIR})
  else()
    file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX MATCH "^(PultaroApp/[^/]+|[^/]+)" area "${area}")
    set(dir ${PROJECT_BINARY_DIR}/tests/${area})
    string(REPLACE "/" "_" area "${area}")
    string(TOLOWER "tests_${area}" program)
  endif()
  set_property(GLOBAL APPEND PROPERTY PN_TEST_PROGRAMS ${program})
  set_property(GLOBAL APPEND PROPERTY PN_TEST_PROGRAM_${program} ${name})
  set_property(GLOBAL PROPERTY PN_TEST_PROGRAM_DIR_${program} ${dir})
endfunction()

# Test code is built for compile time: its own speed never matters, the
# optimiser takes most of the time of a GoogleTest source, and the fuzzers'
# coverage feedback is of no use in it.
function(pn_compile_as_test_code target)
  get_target_property(options ${target} COMPILE_OPTIONS)
  list(REMOVE_ITEM options -fsanitize=fuzzer-no-link)
  set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS ${options})
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -Og)
  endif()
endfunction()

# Links every test program once all directories have declared their suites,
# and registers with CTest each suite of a shared program (see
# PultaroTestSuites.cmake), each case of a program of its own.
function(pn_link_test_programs)
  get_property(programs GLOBAL PROPERTY PN_TEST_PROGRAMS)
  list(REMOVE_DUPLICATES programs)
  foreach(program IN LISTS programs)
    get_property(suites GLOBAL PROPERTY PN_TEST_PROGRAM_${program})
    get_property(dir GLOBAL PROPERTY PN_TEST_PROGRAM_DIR_${program})
    add_executable(${program})
    target_link_libraries(${program} PRIVATE ${suites})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
    foreach(suite IN LISTS suites)
      pn_confine_definitions_to_users(${suite})
    endforeach()
    if(program MATCHES "_program$")
      # Parameter values are not printed into test names: some hold addresses,
      # which differ between discovery and the run.
      gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                           WORKING_DIRECTORY ${dir})
    else()
      set(suites_file ${PROJECT_BINARY_DIR}/${program}_suites.cmake)
      file(GENERATE OUTPUT ${suites_file} CONTENT
        "set(pn_program [[$<TARGET_FILE:${program}>]])\nset(pn_working_dir [[${dir}]])\ninclude([[${PROJECT_SOURCE_DIR}/cmake/PultaroTestSuites.cmake]])\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites_file})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL pn_link_test_programs)

# A definition with a value (mostly a path of this checkout or of a built
# program) is given only to the sources that use it, directly or through a
# header of the test tree: with it on every compile line, no object could come
# from the compiler cache of another checkout.
function(pn_confine_definitions_to_users target)
  get_target_property(definitions ${target} COMPILE_DEFINITIONS)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  if(NOT definitions)
    return()
  endif()
  set(kept)
  foreach(definition IN LISTS definitions)
    if(NOT definition MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=")
      list(APPEND kept "${definition}")
      continue()
    endif()
    set(macro ${CMAKE_MATCH_1})
    foreach(source IN LISTS sources)
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
      pn_source_mentions(${source} ${macro} used)
      if(used)
        set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS "${definition}")
      endif()
    endforeach()
  endforeach()
  set_property(TARGET ${target} PROPERTY COMPILE_DEFINITIONS "${kept}")
endfunction()

# Whether <file> or a header it includes with quotes (searched beside it and
# in the test tree) names <word>.
function(pn_source_mentions file word result)
  set(${result} FALSE PARENT_SCOPE)
  set(pending ${file})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT EXISTS ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    file(READ ${current} text)
    string(FIND "${text}" "${word}" at)
    if(NOT at EQUAL -1)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    get_filename_component(dir ${current} DIRECTORY)
    string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" header "${include}")
      foreach(base ${dir} ${PROJECT_SOURCE_DIR}/tests)
        if(EXISTS ${base}/${header})
          get_filename_component(found ${base}/${header} ABSOLUTE)
          list(APPEND pending ${found})
        endif()
      endforeach()
    endforeach()
  endwhile()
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
