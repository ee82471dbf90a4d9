# Installs the build into a scratch prefix and checks that the four programs, the desktop entry and
# the icons land where a desktop looks for them.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(expected
  bin/voxtrope bin/voxtrope-cli bin/voxtrope-analyse bin/voxtrope-render
  share/applications/org.voxtrope.Voxtrope.desktop
  share/icons/hicolor/16x16/apps/org.voxtrope.Voxtrope.png
  share/icons/hicolor/32x32/apps/org.voxtrope.Voxtrope.png
  share/icons/hicolor/48x48/apps/org.voxtrope.Voxtrope.png)
foreach(path ${expected})
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/org.voxtrope.Voxtrope.desktop entry)
foreach(line "Exec=voxtrope" "Icon=org.voxtrope.Voxtrope" "Type=Application")
  list(FIND entry "${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
