# Run by CTest before the tests (a TEST_INCLUDE_FILES script): registers each
# GoogleTest suite of a test program as one test that runs the suite's cases in
# one process. Starting a process per case costs more than most cases take
# (under the sanitizers a start is half a second); a suite's cases share one
# fixture and are written to run one after the other, and a failure still
# shows the failing case by name in the suite's output.
# Set by the caller: pn_program, pn_working_dir.
if(NOT EXISTS "${pn_program}")
  # Not built: a test that fails and says so, rather than a silent gap.
  add_test("${pn_program}_NOT_BUILT" "${pn_program}")
  return()
endif()
execute_process(COMMAND "${pn_program}" --gtest_list_tests
  WORKING_DIRECTORY "${pn_working_dir}" TIMEOUT 60
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${pn_program} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()
# The suites that take the helper test copy's root and its lock
# (tests/support/DialupTestBed.h): CTest runs one at a time, so that none
# holds a slot only to wait for the lock while other suites could run, and
# no suite of them is left waiting beside another's daemons.
set(pn_shared_root_suites
  DemoRoad HeadlessRoad HeadlessRoadOverEthernet HeadlessRoadOverNdis HelperToolRun LinkOnTheMachine
  PppConnectionEndToEnd RealTool ScriptedFamilies ScriptedModemSms SorvikDialEndToEnd SorvikDialNdisEndToEnd
  TechnologyPriorityRoad WWANDeviceConnectionEndToEnd)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suites start in the first column and end with a dot; cases are indented.
  if(line MATCHES "^([^ ]+)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${suite}" "${pn_program}" "--gtest_filter=${suite}.*")
    set_tests_properties("${suite}" PROPERTIES WORKING_DIRECTORY "${pn_working_dir}")
    list(FIND pn_shared_root_suites "${suite}" shared)
    if(NOT shared EQUAL -1)
      set_tests_properties("${suite}" PROPERTIES RESOURCE_LOCK pn_shared_test_root)
    endif()
  endif()
endforeach()
