# Run by ctest (see BoardGtestSuites.cmake): lists a test program's cases and
# writes one add_test per case into OUTPUT. Also included when the build is
# configured, for board_room_bounds.

# What the test command bounds a test by when it sets no TIMEOUT.
set(BOARD_TEST_BOUND 300)
# How long a program waits for message-queue room before it gives up
# (emu/queue_room.h), and the line it prints once it has the room.
set(BOARD_QUEUE_ROOM_WAIT 1200)
set(BOARD_QUEUE_ROOM_TAKEN "message-queue room taken")

# The bounds of a test bound by BOUND s (empty: the test command's) that
# GROUPS (its RESOURCE_GROUPS) may give message-queue room: OUT_WHOLE from
# its start, OUT_AFTER (empty without room) from the line, where ctest
# starts counting anew (TIMEOUT_AFTER_MATCH).
function(board_room_bounds out_whole out_after bound groups)
  if(NOT bound)
    set(bound ${BOARD_TEST_BOUND})
  endif()
  set(after "")
  set(whole ${bound})
  if(groups MATCHES "mqueue:")
    set(after ${bound})
    math(EXPR whole "${bound} + ${BOARD_QUEUE_ROOM_WAIT}")
  endif()
  set(${out_whole} ${whole} PARENT_SCOPE)
  set(${out_after} "${after}" PARENT_SCOPE)
endfunction()

function(board_gtest_suites_quote out)
  set(quoted "")
  foreach(arg IN LISTS ARGN)
    string(APPEND quoted " [==[${arg}]==]")
  endforeach()
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

function(board_gtest_suites_list)
  cmake_parse_arguments(arg "" "EXECUTABLE;WORKING_DIRECTORY;PREFIX;FILTER;OUTPUT" "LAUNCHER;PROPERTIES" ${ARGN})
  set(list_filter "")
  if(arg_FILTER)
    set(list_filter "--gtest_filter=${arg_FILTER}")
  endif()
  execute_process(COMMAND ${arg_LAUNCHER} "${arg_EXECUTABLE}" --gtest_list_tests ${list_filter}
                  WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}" TIMEOUT 120
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${arg_EXECUTABLE} failed (${result}):\n${listing}")
  endif()

  # Each case's bound; the room's wait comes before it.
  set(bound "")
  set(groups "")
  set(properties ${arg_PROPERTIES})
  list(FIND properties TIMEOUT at)
  if(at GREATER -1)
    math(EXPR value_at "${at} + 1")
    list(GET properties ${value_at} bound)
    list(REMOVE_AT properties ${value_at} ${at})
  endif()
  list(FIND properties RESOURCE_GROUPS at)
  if(at GREATER -1)
    math(EXPR value_at "${at} + 1")
    list(GET properties ${value_at} groups)
  endif()
  board_room_bounds(whole after "${bound}" "${groups}")
  set(room " TIMEOUT ${whole}")
  if(after)
    set(room "${room} TIMEOUT_AFTER_MATCH [==[${after};${BOARD_QUEUE_ROOM_TAKEN}]==]")
  endif()

  # Parameter comments after '#' may hold any character; only names matter.
  string(REGEX REPLACE "[][;]" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([A-Za-z_][A-Za-z0-9_/]*)( .*)?$")
      set(test "${CMAKE_MATCH_1}")
      # A name such as "No" or "Off" is a false constant to if(): compare.
      if(NOT suite STREQUAL "" AND NOT suite MATCHES "^DISABLED_" AND NOT test MATCHES "^DISABLED_")
        set(name "${arg_PREFIX}${suite}.${test}")
        board_gtest_suites_quote(command ${arg_LAUNCHER} "${arg_EXECUTABLE}" "--gtest_filter=${suite}.${test}")
        board_gtest_suites_quote(props WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}" SKIP_REGULAR_EXPRESSION
                                 "\\[  SKIPPED \\]" ${properties})
        string(APPEND script "add_test([==[${name}]==]${command})\n"
               "set_tests_properties([==[${name}]==] PROPERTIES${props}${room})\n")
      endif()
    endif()
  endforeach()
  file(WRITE "${arg_OUTPUT}" "${script}")
endfunction()
