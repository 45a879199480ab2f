# Build and source paths in compile definitions.
#
# Test programs learn where the suite's other programs and files are from
# definitions such as FOO="$<TARGET_FILE:foo>". An absolute path in a compile
# command makes every clone of the tree compile the target anew, so
# board_share_build_paths() (called once, after every target exists)
# rewrites each definition whose quoted value lies in the build or source
# tree into NAME=board_build_path("@build/...") or ("@source/..."): the same
# const char* expression, resolved at run time against the two roots that
# only board_build_path.cpp carries. Such a definition is an expression, not
# a string literal: write std::string(FOO) + "/x" or QString(FOO) + "/x",
# not FOO "/x". A definition that must stay a literal is named in the
# target's BOARD_LITERAL_DEFINITIONS property and left as it is (its
# target then compiles anew in every clone).
#
# The declaration reaches a compile through the precompiled headers of
# BoardPrecompile.cmake, or else through a forced include.

add_library(board_build_paths STATIC ${CMAKE_CURRENT_LIST_DIR}/build_paths/board_build_path.cpp)
target_include_directories(board_build_paths PUBLIC ${CMAKE_CURRENT_LIST_DIR}/build_paths)
target_compile_definitions(board_build_paths PRIVATE BOARD_BUILD_ROOT="${CMAKE_BINARY_DIR}"
                           BOARD_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
set(BOARD_BUILD_PATH_HEADER ${CMAKE_CURRENT_LIST_DIR}/build_paths/board_build_path.h)

function(board_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    board_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# "@build/REST" or "@source/REST" for a path in one of the trees, else "".
function(_board_tree_relative path out)
  set(${out} "" PARENT_SCOPE)
  # The build tree first: it may lie inside the source tree.
  set(roots ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set(tags build source)
  foreach(root tag IN ZIP_LISTS roots tags)
    string(LENGTH "${root}/" n)
    string(SUBSTRING "${path}/" 0 ${n} head)
    if(head STREQUAL "${root}/")
      string(SUBSTRING "${path}/" ${n} -1 rest)
      string(REGEX REPLACE "/$" "" rest "${rest}")
      if(rest STREQUAL "")
        set(rest ".")
      endif()
      set(${out} "@${tag}/${rest}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# One definition NAME="VALUE" rewritten, or left as it was.
function(_board_rewrite_definition def literals out changed)
  set(${changed} FALSE PARENT_SCOPE)
  set(${out} "${def}" PARENT_SCOPE)
  if(NOT def MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=\"(.*)\"$")
    return()
  endif()
  set(name ${CMAKE_MATCH_1})
  if(name IN_LIST literals)
    return()
  endif()
  set(value "${CMAKE_MATCH_2}")
  if(value MATCHES "^\\$<TARGET_[A-Z_]*:[^>]*>$")
    # A built file: its path relative to the build root, worked out when the
    # build is generated.
    set(rel "@build/$<PATH:RELATIVE_PATH,${value},${CMAKE_BINARY_DIR}>")
  else()
    _board_tree_relative("${value}" rel)
    if(rel STREQUAL "")
      return()
    endif()
  endif()
  set(${out} "${name}=board_build_path(\"${rel}\")" PARENT_SCOPE)
  set(${changed} TRUE PARENT_SCOPE)
endfunction()

function(board_share_build_paths)
  # Compiles that precompile the declaration must not see it forced in
  # first: a precompiled header is used only before any other declaration.
  set(declare
      "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<BOOL:$<TARGET_PROPERTY:BOARD_PRECOMPILED>>>>:SHELL:-include ${BOARD_BUILD_PATH_HEADER}>")
  board_targets_below(${CMAKE_SOURCE_DIR} targets)
  list(REMOVE_ITEM targets board_build_paths)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    foreach(scope "" INTERFACE_)
      if(scope STREQUAL "" AND type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(defs ${t} ${scope}COMPILE_DEFINITIONS)
      if(NOT defs)
        continue()
      endif()
      get_target_property(literals ${t} BOARD_LITERAL_DEFINITIONS)
      if(NOT literals)
        set(literals "")
      endif()
      set(rewritten "")
      set(any FALSE)
      foreach(def IN LISTS defs)
        _board_rewrite_definition("${def}" "${literals}" new changed)
        list(APPEND rewritten "${new}")
        if(changed)
          set(any TRUE)
        endif()
      endforeach()
      if(NOT any)
        continue()
      endif()
      set_property(TARGET ${t} PROPERTY ${scope}COMPILE_DEFINITIONS "${rewritten}")
      set_property(TARGET ${t} APPEND PROPERTY ${scope}COMPILE_OPTIONS "${declare}")
      if(scope STREQUAL "")
        if(NOT type STREQUAL "OBJECT_LIBRARY")
          set_property(TARGET ${t} APPEND PROPERTY LINK_LIBRARIES board_build_paths)
        endif()
        if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
          set_property(TARGET ${t} APPEND PROPERTY INTERFACE_LINK_LIBRARIES "$<LINK_ONLY:board_build_paths>")
        endif()
      else()
        set_property(TARGET ${t} APPEND PROPERTY INTERFACE_LINK_LIBRARIES board_build_paths)
      endif()
    endforeach()
  endforeach()
endfunction()

# Qt's test library hands its users their build and source folders as
# definitions, for QFINDTESTDATA and QTEST_MAIN, which no test here uses:
# absolute paths that make every clone compile those tests anew. Called
# after each find_package of Qt6's Test component.
function(board_qt_test_without_folders)
  get_target_property(defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  if(NOT defs)
    return()
  endif()
  list(FILTER defs EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
  set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS "${defs}")
endfunction()
