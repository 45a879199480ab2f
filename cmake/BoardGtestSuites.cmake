# One ctest test per GoogleTest case of a test program, found when ctest
# starts (as gtest_discover_tests' PRE_TEST mode):
#
#   board_gtest_suites(<target> [TEST_PREFIX p] [TEST_FILTER f] [PROPERTIES ...])
#
# Each case runs in a process of its own, so the run's summary says what
# became of each case: a skipped one reads Skipped, one that ends its
# process early hides no other, each keeps its own bound (a TIMEOUT among
# the PROPERTIES, else the test command's 300 s) and a failure is named by
# its case. One process per suite saved a sanitized program's start and
# end per case but lost all four (docs/development.md, "Build time").
# TEST_FILTER selects cases ("-Xvfb*", "PanelappRun.*"); PROPERTIES apply
# to each case's test. The target's CROSSCOMPILING_EMULATOR runs the
# program, for the listing too.
#
# A test given message-queue room (RESOURCE_GROUPS "mqueue:N") takes it
# machine-wide as well and may wait there for another test run or a demo
# (emu/queue_room.h); its bound counts from the line its program prints
# once it has the room, so the wait is not counted against it. Tests added
# with add_test get the same through board_bound_after_room(<test>...).
set(BOARD_GTEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/BoardGtestSuitesList.cmake")
include("${BOARD_GTEST_SUITES_SCRIPT}")

function(board_gtest_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_PREFIX;TEST_FILTER" "PROPERTIES")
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

function(board_bound_after_room)
  foreach(test IN LISTS ARGN)
    get_test_property(${test} TIMEOUT bound)
    get_test_property(${test} RESOURCE_GROUPS groups)
    if(NOT bound)
      set(bound "")
    endif()
    board_room_bounds(whole after "${bound}" "${groups}")
    if(after)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${whole} TIMEOUT_AFTER_MATCH "${after};${BOARD_QUEUE_ROOM_TAKEN}")
    endif()
  endforeach()
endfunction()
