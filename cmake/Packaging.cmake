# Installation and the Debian package.
#   cmake --install build [--prefix P]    programs, desktop entry, icons, man pages,
#                                         bash completion and documentation (GNU layout)
#   cd build && cpack -G DEB              varnoleth_<version>_<arch>.deb
# The layout itself (directories, desktop id) is set in InstallLayout.cmake.
# On Windows the download is a ZIP of the command line instead: WindowsPackage.cmake.

set(VARNOLETH_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VARNOLETH_GENERATED_DIR ${CMAKE_BINARY_DIR}/packaging)

# Man pages (VARNOLETH_MANPAGES, see InstallLayout.cmake). varnoleth-cli(1)
# is generated from the program's own --help (commands and exit codes
# included), so it follows every new command; varnoleth(1) is written by hand.
# A cross build runs the program through the toolchain's emulator (Wine).
if(VARNOLETH_MANPAGES)
  find_program(VARNOLETH_HELP2MAN help2man REQUIRED)
  set(man ${VARNOLETH_GENERATED_DIR}/man)
  # Made here: without the window no configured page creates it.
  file(MAKE_DIRECTORY ${man})
  set(varnoleth_cli_run $<TARGET_FILE:varnoleth-cli>)
  if(CMAKE_CROSSCOMPILING)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    set(varnoleth_cli_run ${VARNOLETH_GENERATED_DIR}/emulated/varnoleth-cli) # named as the program, for help2man
    file(GENERATE OUTPUT ${varnoleth_cli_run}
         CONTENT "#!/bin/sh\nexec ${emulator} '$<TARGET_FILE:varnoleth-cli>' \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
  add_custom_command(
    OUTPUT ${man}/varnoleth-cli.1
    COMMAND sh ${VARNOLETH_PACKAGING_DIR}/man/cli-sections.sh ${varnoleth_cli_run}
            ${man}/varnoleth-cli-sections.h2m
    COMMAND ${VARNOLETH_HELP2MAN} --no-info --section=1 --manual "User Commands"
            --include ${man}/varnoleth-cli-sections.h2m
            --include ${VARNOLETH_PACKAGING_DIR}/man/varnoleth-cli.h2m
            --output ${man}/varnoleth-cli.1 ${varnoleth_cli_run}
    DEPENDS varnoleth-cli ${VARNOLETH_PACKAGING_DIR}/man/cli-sections.sh
            ${VARNOLETH_PACKAGING_DIR}/man/varnoleth-cli.h2m
    VERBATIM)
endif()

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake)
  return()
endif()
# Directories the install creates are 0755 whatever the umask (Debian checks).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(VARNOLETH_MAINTAINER "Varnoleth maintainers <maintainers@varnoleth.invalid>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

# The programs. The editor is absent from builds without the window.
install(TARGETS varnoleth-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET varnoleth)
  install(TARGETS varnoleth RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${VARNOLETH_PACKAGING_DIR}/${VARNOLETH_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # What software centres show: summary, description, licence, releases.
  install(FILES ${VARNOLETH_PACKAGING_DIR}/${VARNOLETH_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${VARNOLETH_PACKAGING_DIR}/icons/${VARNOLETH_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # Each rendered size (icons/16x16.png ...) in the folder of that size.
  file(GLOB varnoleth_icon_pngs CONFIGURE_DEPENDS ${VARNOLETH_PACKAGING_DIR}/icons/*x*.png)
  foreach(png ${varnoleth_icon_pngs})
    get_filename_component(size ${png} NAME_WE)
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps
            RENAME ${VARNOLETH_APP_ID}.png)
  endforeach()

  # In the build tree the Help page's documentation link opens this copy
  # beside the program (the installed editor opens the installed README).
  get_target_property(varnoleth_dir varnoleth BINARY_DIR)
  configure_file(${PROJECT_SOURCE_DIR}/README.md ${varnoleth_dir}/README.md COPYONLY)
  foreach(picture screenshot.png relations.png)
    configure_file(${PROJECT_SOURCE_DIR}/docs/${picture} ${varnoleth_dir}/docs/${picture} COPYONLY)
  endforeach()
endif()

install(FILES ${VARNOLETH_PACKAGING_DIR}/bash-completion/varnoleth-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Documentation: the README with its pictures, the copyright notice and a
# Debian changelog (compressed without a time stamp, so builds repeat).
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${VARNOLETH_PACKAGING_DIR}/debian/copyright
        DESTINATION ${VARNOLETH_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/screenshot.png ${PROJECT_SOURCE_DIR}/docs/relations.png
        DESTINATION ${VARNOLETH_INSTALL_DOCDIR}/docs)

find_program(VARNOLETH_GZIP gzip REQUIRED)
string(TIMESTAMP VARNOLETH_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${VARNOLETH_PACKAGING_DIR}/debian/changelog.in ${VARNOLETH_GENERATED_DIR}/changelog @ONLY)
set(varnoleth_generated ${VARNOLETH_GENERATED_DIR}/changelog.gz)
add_custom_command(OUTPUT ${VARNOLETH_GENERATED_DIR}/changelog.gz
                   COMMAND ${VARNOLETH_GZIP} -9nkf ${VARNOLETH_GENERATED_DIR}/changelog
                   DEPENDS ${VARNOLETH_GENERATED_DIR}/changelog VERBATIM)
install(FILES ${VARNOLETH_GENERATED_DIR}/changelog.gz DESTINATION ${VARNOLETH_INSTALL_DOCDIR})

if(VARNOLETH_MANPAGES)
  add_custom_command(OUTPUT ${man}/varnoleth-cli.1.gz
                     COMMAND ${VARNOLETH_GZIP} -9nkf ${man}/varnoleth-cli.1
                     DEPENDS ${man}/varnoleth-cli.1 VERBATIM)
  list(APPEND varnoleth_generated ${man}/varnoleth-cli.1.gz)
  install(FILES ${man}/varnoleth-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  if(TARGET varnoleth)
    string(TIMESTAMP VARNOLETH_MAN_DATE "%Y-%m-%d" UTC)
    configure_file(${VARNOLETH_PACKAGING_DIR}/man/varnoleth.1.in ${man}/varnoleth.1 @ONLY)
    add_custom_command(OUTPUT ${man}/varnoleth.1.gz
                       COMMAND ${VARNOLETH_GZIP} -9nkf ${man}/varnoleth.1
                       DEPENDS ${man}/varnoleth.1 VERBATIM)
    list(APPEND varnoleth_generated ${man}/varnoleth.1.gz)
    install(FILES ${man}/varnoleth.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endif()
add_custom_target(varnoleth_install_files ALL DEPENDS ${varnoleth_generated})

# The Debian package. Its dependencies come from the programs' shared
# libraries (dpkg-shlibdeps), plus Qt's platform plugins, which Qt loads at
# run time and so no binary names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnoleth)
set(CPACK_PACKAGE_VENDOR "Varnoleth")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VARNOLETH_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the empathy.ini reputation files of a space game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Varnoleth edits empathy.ini, the faction reputation file of a space game:
for every faction group, four event values and an empathy rate towards every
other group. It reads the file as modders write it (comments, blank lines,
any line ending, numbers in any style) and writes it back in the exact layout
the game reads, replacing the file safely.
.
The package holds the editor window (Qt 6) and varnoleth-cli, which checks,
normalises, mass-edits and exports the same files from the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VARNOLETH_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET varnoleth)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
