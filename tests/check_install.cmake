# Installs the build into a scratch prefix and checks that the four programs, the desktop entry,
# the icons, the metainfo, the frame file type, the man pages and the completions land where a
# desktop, man and bash look for them.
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
  share/icons/hicolor/48x48/apps/org.voxtrope.Voxtrope.png
  share/metainfo/org.voxtrope.Voxtrope.metainfo.xml
  share/mime/packages/org.voxtrope.Voxtrope.xml
  share/man/man1/voxtrope.1.gz share/man/man1/voxtrope-cli.1.gz
  share/man/man1/voxtrope-analyse.1.gz share/man/man1/voxtrope-render.1.gz
  share/bash-completion/completions/voxtrope share/bash-completion/completions/voxtrope-cli
  share/bash-completion/completions/voxtrope-analyse share/bash-completion/completions/voxtrope-render
  share/bash-completion/completions/voxtrope-studio)
foreach(path ${expected})
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/org.voxtrope.Voxtrope.desktop entry)
foreach(line "Exec=voxtrope %f" "Icon=org.voxtrope.Voxtrope" "Type=Application")
  list(FIND entry "${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
