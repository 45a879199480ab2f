# Compiler cache shared by every clone of the tree.
#
# ccache keys on the compile command, and CMake writes absolute paths into
# it, so a clone in another folder (CI builds a fresh clone) would miss the
# cache for every file. The launcher sets the cache's base directory to the
# source tree (paths below it enter the key relative to the build folder),
# and the debug-info prefix map makes the objects name their sources
# relative to the tree, so ccache can hash the mapped working directory
# instead of the real one. Build folders inside the tree (build/...) share
# the cache; test programs name build paths through board_build_path
# (BoardBuildPaths.cmake) so none of them enters a compile command either.
add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.)

find_program(CCACHE_PROGRAM ccache)
if(NOT CCACHE_PROGRAM)
  return()
endif()

# pch_defines and time_macros let ccache cache compiles that use precompiled
# headers (BoardPrecompile.cmake); include_file_ctime/mtime because a
# precompiled header is always newer than the compiles that read it.
set(BOARD_CCACHE_LAUNCHER
    env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_ctime,include_file_mtime
    ${CCACHE_PROGRAM})
set(CMAKE_C_COMPILER_LAUNCHER ${BOARD_CCACHE_LAUNCHER})
set(CMAKE_CXX_COMPILER_LAUNCHER ${BOARD_CCACHE_LAUNCHER})
