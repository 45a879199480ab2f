# Compile speed of the test build (Debug, ASan+UBSan): most of a
# cold ./dev.sh test is compiling and linking sanitized code.
#
# Line tables only in the sanitized Debug build: sanitizer reports and
# backtraces keep their file:line, the objects are a fifth smaller and
# write faster. BOARD_FULL_DEBUG_INFO=ON brings back -g for a debugger.
option(BOARD_FULL_DEBUG_INFO "Full debug information in the sanitized Debug build" OFF)
if(BOARD_SANITIZE AND NOT BOARD_FULL_DEBUG_INFO)
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_C_FLAGS_DEBUG "${CMAKE_C_FLAGS_DEBUG}")
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
endif()

# gcc collects its garbage from a small heap on: a compile of a test file
# spends about a tenth of its time there. A larger heap before the first
# collection costs some memory per compile (about 1 GB at most here).
# -pipe: no temporary assembly files.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-pipe --param=ggc-min-expand=400 --param=ggc-min-heapsize=1048576)
endif()

# The sanitized programs link as position-dependent executables: a PIE test
# binary carries about a million relative relocations (the sanitizers'
# descriptors of globals and checks), which the loader applies at every
# start, page by page. The test command starts some two thousand test
# processes and their daemons (boardio_tests lists its tests in 0.16 s
# instead of 0.26 s; docs/development.md, "Build time", has the figures).
# Libraries stay PIC, and the release and board builds stay PIE.
if(BOARD_SANITIZE)
  add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>")
endif()
