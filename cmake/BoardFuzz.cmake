# Fuzz harnesses of the Qt programs, built like the bridge's (boardlink/fuzz/):
# each source defines LLVMFuzzerTestOneInput. The test build runs it over its
# seed corpus with the plain seed driver, under the sanitizers and inside
# boardemu-nsrun (the harnesses bind the programs' fixed ports); with
# BOARD_FUZZ (a clang build) it is a libFuzzer program too.
#
#   board_fuzz_harness(<name> SOURCE <file> CORPUS <folder> LIBS <libs...> [COVER <libs...>])
#
# COVER names the libraries under test, built with libFuzzer's coverage.
# scripts/fuzz.sh runs every libFuzzer program for a fixed number of runs.
function(board_fuzz_harness name)
  cmake_parse_arguments(F "" "SOURCE;CORPUS" "LIBS;COVER" ${ARGN})
  set(support ${PROJECT_SOURCE_DIR}/boardlink/fuzz ${PROJECT_SOURCE_DIR}/common/fuzz)
  if(BOARD_BUILD_TESTS)
    add_executable(${name}_fuzz_seeds ${F_SOURCE} ${PROJECT_SOURCE_DIR}/boardlink/fuzz/seed_driver.cpp)
    target_include_directories(${name}_fuzz_seeds PRIVATE ${support})
    target_link_libraries(${name}_fuzz_seeds PRIVATE ${F_LIBS})
    add_test(NAME ${name}_fuzz_seeds COMMAND boardemu-nsrun $<TARGET_FILE:${name}_fuzz_seeds> ${F_CORPUS})
  endif()
  if(BOARD_FUZZ)
    add_executable(${name}_fuzzer ${F_SOURCE})
    target_include_directories(${name}_fuzzer PRIVATE ${support})
    target_link_libraries(${name}_fuzzer PRIVATE ${F_LIBS})
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY BOARD_FUZZ_CORPORA "${name}_fuzzer=${F_CORPUS}")
    foreach(lib IN LISTS F_COVER)
      get_target_property(options ${lib} COMPILE_OPTIONS)
      if(NOT options MATCHES "fuzzer-no-link")
        target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
      endif()
    endforeach()
  endif()
endfunction()
