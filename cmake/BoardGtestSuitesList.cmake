# Run by ctest (see BoardGtestSuites.cmake): lists a test program's suites and
# writes one add_test per suite into OUTPUT.

function(board_gtest_suites_quote out)
  set(quoted "")
  foreach(arg IN LISTS ARGN)
    string(APPEND quoted " [==[${arg}]==]")
  endforeach()
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

# Appends to OUT one test running the tests FILTER selects, bounded by
# TIMEOUT s, with the extra properties given after it. Called from
# board_gtest_suites_list: the program, launcher, folder and the caller's
# other properties are that function's (arg_*, properties).
function(board_gtest_suites_add out name filter timeout)
  board_gtest_suites_quote(command ${arg_LAUNCHER} "${arg_EXECUTABLE}" "--gtest_filter=${filter}")
  board_gtest_suites_quote(props WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}" TIMEOUT ${timeout} ${ARGN}
                           ${properties})
  set(${out} "${${out}}add_test([==[${name}]==]${command})\nset_tests_properties([==[${name}]==] PROPERTIES${props})\n"
      PARENT_SCOPE)
endfunction()

function(board_gtest_suites_list)
  cmake_parse_arguments(arg "" "EXECUTABLE;WORKING_DIRECTORY;PREFIX;FILTER;EACH_TEST;OUTPUT" "LAUNCHER;PROPERTIES"
                        ${ARGN})
  set(list_filter "")
  set(negative "")
  if(arg_FILTER)
    set(list_filter "--gtest_filter=${arg_FILTER}")
    if(arg_FILTER MATCHES "-(.*)$")
      set(negative "-${CMAKE_MATCH_1}")
    endif()
  endif()
  execute_process(COMMAND ${arg_LAUNCHER} "${arg_EXECUTABLE}" --gtest_list_tests ${list_filter}
                  WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}" TIMEOUT 120
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${arg_EXECUTABLE} failed (${result}):\n${listing}")
  endif()

  # Each test's own bound: the suite's is that times its tests, at most four.
  set(each 300)
  set(properties ${arg_PROPERTIES})
  list(FIND properties TIMEOUT at)
  if(at GREATER -1)
    math(EXPR value_at "${at} + 1")
    list(GET properties ${value_at} each)
    list(REMOVE_AT properties ${value_at} ${at})
  endif()

  # Parameter comments after '#' may hold any character; only names matter.
  string(REGEX REPLACE "[][;]" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([A-Za-z_][A-Za-z0-9_/]*)( .*)?$")
      set(test "${CMAKE_MATCH_1}")
      # A name such as "No" or "Off" is a false constant to if(): compare.
      if(NOT suite STREQUAL "" AND NOT suite MATCHES "^DISABLED_" AND NOT test MATCHES "^DISABLED_")
        if(NOT DEFINED tests_${suite})
          list(APPEND suites "${suite}")
        endif()
        list(APPEND tests_${suite} "${test}")
      endif()
    endif()
  endforeach()

  set(script "")
  foreach(suite IN LISTS suites)
    if(arg_EACH_TEST)
      foreach(test IN LISTS tests_${suite})
        board_gtest_suites_add(script "${arg_PREFIX}${suite}.${test}" "${suite}.${test}" ${each}
                               SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
      endforeach()
    else()
      list(LENGTH tests_${suite} n)
      if(n GREATER 4)
        set(n 4)
      endif()
      math(EXPR timeout "${each} * ${n}")
      board_gtest_suites_add(script "${arg_PREFIX}${suite}" "${suite}.*${negative}" ${timeout})
    endif()
  endforeach()
  file(WRITE "${arg_OUTPUT}" "${script}")
endfunction()
