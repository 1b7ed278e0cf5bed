# Run by CTest before the tests (a test include file): registers one test per GoogleTest suite of
# a program, named after the suite and running it whole. Most of a case's time under the
# sanitizers is the program's start, so a suite shares one; GoogleTest's output still names each
# failing case. The listing is read again only when the program is newer than the cached list.
# Set by the include file: TOVRA_PROGRAM, TOVRA_SUITES_FILE, TOVRA_WORKING_DIRECTORY, TOVRA_ENVIRONMENT.

if(NOT EXISTS "${TOVRA_PROGRAM}")
  get_filename_component(missing "${TOVRA_PROGRAM}" NAME)
  add_test("${missing}_NOT_BUILT" "${missing}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${TOVRA_SUITES_FILE}" OR "${TOVRA_PROGRAM}" IS_NEWER_THAN "${TOVRA_SUITES_FILE}")
  execute_process(COMMAND "${TOVRA_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${TOVRA_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TOVRA_PROGRAM} failed (${result}):\n${listing}${errors}")
  endif()
  # Suites are the unindented lines ("Suite.", maybe followed by "  # TypeParam = ..."), their
  # cases the indented ones; a suite whose cases are all disabled gets no test.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)" AND suite AND NOT suite MATCHES "^DISABLED_|/DISABLED_"
           AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
      list(APPEND suites "${suite}")
      set(suite "")
    endif()
  endforeach()
  # A suite whose cases all skip passes: telling that apart from a failing one by the output alone
  # could mark a failure as skipped.
  set(environment "")
  if(TOVRA_ENVIRONMENT)
    set(environment " ENVIRONMENT [==[${TOVRA_ENVIRONMENT}]==]")
  endif()
  set(script "")
  foreach(suite IN LISTS suites)
    string(APPEND script
      "add_test([==[${suite}]==] [==[${TOVRA_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TOVRA_WORKING_DIRECTORY}]==]"
      "${environment})\n")
  endforeach()
  file(WRITE "${TOVRA_SUITES_FILE}" "${script}")
endif()
include("${TOVRA_SUITES_FILE}")
