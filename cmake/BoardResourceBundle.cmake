# A resource bundle compiled by rcc from a .qrc made during the build, as an
# interface library. rcc's output registers the bundle from a static object
# before main and unregisters it at exit; nothing refers to that object by
# name, so it is linked as a whole archive and always kept.
#   board_resource_bundle(<library> NAME <rcc name> QRC <file> [DEPENDS <files>...])
function(board_resource_bundle library)
  cmake_parse_arguments(ARG "" "NAME;QRC" "DEPENDS" ${ARGN})
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_${ARG_NAME}.cpp)
  add_custom_command(
    OUTPUT ${cpp}
    COMMAND Qt6::rcc --name ${ARG_NAME} --output ${cpp} ${ARG_QRC}
    DEPENDS ${ARG_QRC} ${ARG_DEPENDS}
    COMMENT "Compiling the resource bundle ${ARG_NAME}"
    VERBATIM)
  add_library(${library}_rcc STATIC ${cpp})
  target_link_libraries(${library}_rcc PRIVATE Qt6::Core)
  set_target_properties(${library}_rcc PROPERTIES AUTOMOC OFF)
  add_library(${library} INTERFACE)
  target_link_libraries(${library} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}_rcc>" Qt6::Core)
endfunction()
