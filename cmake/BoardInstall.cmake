# Installing the suite's programs and shared libraries so they start from
# where they land: each finds the suite's libraries through a RUNPATH
# relative to its own folder ($ORIGIN), so the tree works under any prefix
# and from a DESTDIR as well as from /.
#
#   board_install_program(<target> <destination>)
#   board_install_library(<target>)   the library folder, with its soname and
#                                     development links

# $ORIGIN-relative path from an install folder to the library folder.
function(_board_runpath_to_libdir destination out)
  foreach(dir destination libdir)
    set(path "${${dir}}")
    if(dir STREQUAL libdir)
      set(path "${CMAKE_INSTALL_LIBDIR}")
    endif()
    if(NOT IS_ABSOLUTE "${path}")
      set(path "${CMAKE_INSTALL_PREFIX}/${path}")
    endif()
    set(${dir}_full "${path}")
  endforeach()
  file(RELATIVE_PATH rel "${destination_full}" "${libdir_full}")
  if(rel STREQUAL "")
    set(${out} "\$ORIGIN" PARENT_SCOPE)
  else()
    set(${out} "\$ORIGIN/${rel}" PARENT_SCOPE)
  endif()
endfunction()

function(board_install_program target destination)
  _board_runpath_to_libdir("${destination}" runpath)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${runpath}")
  install(TARGETS ${target} RUNTIME DESTINATION ${destination})
endfunction()

function(board_install_library target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "\$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()
