# Precompiled headers for test programs and Qt programs.
#
#   board_precompile_headers(<target> [GTEST] [QTCORE | QT] [LINK <library>...])
#
# GTEST precompiles GoogleTest and GoogleMock; QTCORE the Qt Core classes
# (for targets that link Qt6::Core but not the widgets: Qt's interface adds
# -fPIC and its own definitions, so they need a header of their own), QT
# those and the widget classes (targets that link Qt6::Widgets). Every kind
# adds the standard headers the suite uses everywhere and board_build_path.h.
# LINK names libraries of the suite the target links whose interface
# changes what those headers see (qt_common defines QT_MESSAGELOGCONTEXT,
# which Qt's headers test): the header is then compiled with them. Only headers
# from outside the tree are listed, so the precompiled header is the same in
# every clone and ccache serves it too.
#
# Each kind is compiled once, by a small object library of its own, and
# every target of that kind reuses it. gcc takes a precompiled header only
# when the compile defines every macro the header was built with and uses
# the same code-generation options (-Winvalid-pch, an error under -Werror,
# says which differs), so the owner carries nothing but the flags all its
# users share: the suite's own and the interface of the listed libraries.
function(board_precompile_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST;QTCORE;QT" "" "LINK")
  set(headers <string> <vector> <map> <memory> <functional> <optional> <filesystem> <board_build_path.h>)
  set(libraries "")
  set(kind std)
  if(arg_GTEST)
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
    list(APPEND libraries GTest::gtest GTest::gmock)
    string(APPEND kind _gtest)
  endif()
  if(arg_QTCORE OR arg_QT)
    list(APPEND headers <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant>
         <QtCore/QTimer>)
  endif()
  if(arg_QT)
    list(APPEND headers <QtGui/QImage> <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QLabel>
         <QtWidgets/QPushButton> <QtWidgets/QLayout>)
    list(APPEND libraries Qt6::Widgets)
    string(APPEND kind _qt)
  elseif(arg_QTCORE)
    list(APPEND libraries Qt6::Core)
    string(APPEND kind _qtcore)
  endif()
  foreach(lib IN LISTS arg_LINK)
    list(APPEND libraries ${lib})
    string(MAKE_C_IDENTIFIER "${lib}" id)
    string(APPEND kind _${id})
  endforeach()
  # Programs compile with -fPIE, libraries with -fPIC.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    string(APPEND kind _exe)
  else()
    string(APPEND kind _lib)
  endif()

  set(owner board_pch_${kind})
  if(NOT TARGET ${owner})
    # Imported targets are seen only in the folder that found them.
    if(arg_QT AND NOT TARGET Qt6::Widgets)
      find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
    elseif(arg_QTCORE AND NOT TARGET Qt6::Core)
      find_package(Qt6 REQUIRED COMPONENTS Core)
    endif()
    set(stub ${CMAKE_BINARY_DIR}/board_pch/${kind}.cpp)
    file(CONFIGURE OUTPUT ${stub} CONTENT "// Compiles the precompiled header ${kind}.\n")
    add_library(${owner} OBJECT ${stub})
    target_link_libraries(${owner} PRIVATE ${libraries})
    target_include_directories(${owner} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/build_paths)
    target_precompile_headers(${owner} PRIVATE ${headers})
    set_property(TARGET ${owner} PROPERTY BOARD_PRECOMPILED ON)
    if(type STREQUAL "EXECUTABLE")
      set_property(TARGET ${owner} PROPERTY POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${owner} PRIVATE -fPIE)
    endif()
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/build_paths)
  set_property(TARGET ${target} PROPERTY BOARD_PRECOMPILED ON)
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()
