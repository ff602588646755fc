# Installs into a scratch prefix and checks that a desktop finds everything,
# and that only the Debian package brings Debian's own files.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} COMMAND_ERROR_IS_FATAL ANY
    OUTPUT_QUIET)
foreach(file
        bin/hexquill
        share/applications/org.hexquill.Hexquill.desktop
        share/metainfo/org.hexquill.Hexquill.metainfo.xml
        share/icons/hicolor/16x16/apps/hexquill.png
        share/icons/hicolor/48x48/apps/hexquill.png
        share/icons/hicolor/256x256/apps/hexquill.png)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
foreach(file
        share/doc/hexquill/changelog.Debian.gz
        share/doc/hexquill/copyright
        share/lintian/overrides/hexquill)
    if(EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "a Debian package's file in a plain install: ${file}")
    endif()
endforeach()
