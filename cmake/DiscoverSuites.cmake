# Run by CTest before the tests of one program (dm_test): lists the program's test suites again
# when the program, the includer (its settings) or this script is newer than the list, and
# registers each suite as a test that runs only its own tests. Set by the includer: DM_PROGRAM,
# DM_INCLUDER (its own file), DM_SUITES (the list written here), DM_WORKING_DIRECTORY and
# DM_ENVIRONMENT.
if(NOT EXISTS "${DM_PROGRAM}")
  # As gtest_discover_tests does: a test that fails, rather than a silently shorter run.
  get_filename_component(program "${DM_PROGRAM}" NAME)
  add_test("${program}_NOT_BUILT" "${DM_PROGRAM}")
  return()
endif()

if(NOT EXISTS "${DM_SUITES}" OR "${DM_PROGRAM}" IS_NEWER_THAN "${DM_SUITES}"
   OR "${DM_INCLUDER}" IS_NEWER_THAN "${DM_SUITES}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${DM_SUITES}")
  execute_process(
    COMMAND "${DM_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${DM_WORKING_DIRECTORY}"
    TIMEOUT 60
    OUTPUT_VARIABLE listed
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${DM_PROGRAM} failed (${status}):\n${listed}${errors}")
  endif()
  set(registered "")
  string(REPLACE "\n" ";" lines "${listed}")
  foreach(line IN LISTS lines)
    # A suite's line is its name and a full stop, then perhaps "  # TypeParam = ..."; tests are
    # indented below it.
    if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
      continue()
    endif()
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND registered
      "add_test([==[${suite}]==] [==[${DM_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${DM_WORKING_DIRECTORY}]==]"
      " TIMEOUT 600 RESOURCE_GROUPS cores:1 ENVIRONMENT [==[${DM_ENVIRONMENT}]==])\n")
  endforeach()
  file(WRITE "${DM_SUITES}" "${registered}")
endif()
include("${DM_SUITES}")
