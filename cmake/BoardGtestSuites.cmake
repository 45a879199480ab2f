# One ctest test per GoogleTest suite of a test program, found when ctest
# starts (as gtest_discover_tests' PRE_TEST mode):
#
#   board_gtest_suites(<target> [EACH_TEST] [TEST_PREFIX p] [TEST_FILTER f] [PROPERTIES ...])
#
# A sanitized test program costs 0.2 to 0.85 CPU seconds to start and end
# (the loader, the sanitizers' set-up, the leak check at exit), more than
# most of its tests take: with one process per test that was about two
# fifths of the tests' CPU time. The tests of a suite share their
# fixture's kind and run one after another in one process, as GoogleTest
# runs them anywhere else; each still reports its own result in the output.
#
# EACH_TEST keeps one test per test, for programs whose tests each need a
# process of their own, or run services at their real intervals (a minute
# each, better run beside one another).
# TEST_FILTER selects whole suites ("-Xvfb*", "PanelappRun.*"). PROPERTIES
# apply to each suite's test; a TIMEOUT among them (else the 300 s the test
# command gives each test) is each test's bound, so a suite's is that times
# its number of tests, at most four times. The target's
# CROSSCOMPILING_EMULATOR runs the program, for the listing too.
set(BOARD_GTEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/BoardGtestSuitesList.cmake")

function(board_gtest_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EACH_TEST" "TEST_PREFIX;TEST_FILTER" "PROPERTIES")
  get_property(counter TARGET ${target} PROPERTY BOARD_GTEST_SUITES_COUNTER)
  if(NOT counter)
    set(counter 0)
  endif()
  math(EXPR counter "${counter} + 1")
  set_property(TARGET ${target} PROPERTY BOARD_GTEST_SUITES_COUNTER ${counter})

  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites${counter}")
  get_property(launcher TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${base}_tests.cmake\" OR\n"
    "     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
    "     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"${BOARD_GTEST_SUITES_SCRIPT}\")\n"
    "    include(\"${BOARD_GTEST_SUITES_SCRIPT}\")\n"
    "    board_gtest_suites_list(\n"
    "      EXECUTABLE [==[$<TARGET_FILE:${target}>]==]\n"
    "      LAUNCHER [==[${launcher}]==]\n"
    "      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "      PREFIX [==[${arg_TEST_PREFIX}]==]\n"
    "      FILTER [==[${arg_TEST_FILTER}]==]\n"
    "      EACH_TEST [==[${arg_EACH_TEST}]==]\n"
    "      PROPERTIES [==[${arg_PROPERTIES}]==]\n"
    "      OUTPUT [==[${base}_tests.cmake]==])\n"
    "  endif()\n"
    "  include(\"${base}_tests.cmake\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
