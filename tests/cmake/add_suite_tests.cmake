# Run by ctest before the tests (see vz_discover_tests in tests/CMakeLists.txt):
# lists the test cases of one GoogleTest program and adds one test per suite,
# which runs the suite's cases in one process.
#   EXE  the test program   WORKDIR  where it runs   ENV  environment entries
# Each test is named "<program>/<suite>": suites of one name in two programs
# stay apart.
execute_process(COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}" OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
get_filename_component(program "${EXE}" NAME)
if(NOT result EQUAL 0)
  # A program that cannot list its cases is one failing test, not none.
  add_test("${program}/NOT_LISTED" "${EXE}" --gtest_list_tests)
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column ("Suite." or "Instance/Suite.  # TypeParam = ...").
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    set(test "${program}/${suite}")
    add_test("${test}" "${EXE}" "--gtest_filter=${suite}.*")
    set_tests_properties("${test}" PROPERTIES WORKING_DIRECTORY "${WORKDIR}")
    if(ENV)
      set_tests_properties("${test}" PROPERTIES ENVIRONMENT "${ENV}")
    endif()
  endif()
endforeach()
