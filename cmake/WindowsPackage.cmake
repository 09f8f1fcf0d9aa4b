# The Windows download: a ZIP of the command line, made by the cross build
# (Packaging.cmake includes this file on Windows).
#   cmake --preset windows && cmake --build --preset windows
#   cpack --preset windows      build-windows/varnoleth-cli-<version>-windows-x86_64.zip
# One folder holds varnoleth-cli.exe (linked statically: it needs no DLL
# beyond Windows' own), README.md, LICENSE.txt and the manual as plain text,
# varnoleth-cli.txt, made from varnoleth-cli(1). The texts of the package's
# own making end their lines with CR LF, as Windows' editors expect.

install(TARGETS varnoleth-cli RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${VARNOLETH_GENERATED_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${VARNOLETH_GENERATED_DIR}/LICENSE.txt DESTINATION .)

set(varnoleth_generated)
if(VARNOLETH_MANPAGES)
  find_program(VARNOLETH_GROFF groff REQUIRED)
  add_custom_command(
    OUTPUT ${man}/varnoleth-cli.txt
    COMMAND sh ${VARNOLETH_PACKAGING_DIR}/man/man-to-text.sh ${VARNOLETH_GROFF} ${man}/varnoleth-cli.1
            ${man}/varnoleth-cli.txt
    DEPENDS ${man}/varnoleth-cli.1 ${VARNOLETH_PACKAGING_DIR}/man/man-to-text.sh
    VERBATIM)
  list(APPEND varnoleth_generated ${man}/varnoleth-cli.txt)
  install(FILES ${man}/varnoleth-cli.txt DESTINATION .)
endif()
add_custom_target(varnoleth_install_files ALL DEPENDS ${varnoleth_generated})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME varnoleth-cli)
set(CPACK_PACKAGE_VENDOR "Varnoleth")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" varnoleth_arch)
if(varnoleth_arch STREQUAL "amd64")
  set(varnoleth_arch x86_64)
endif()
set(CPACK_PACKAGE_FILE_NAME varnoleth-cli-${PROJECT_VERSION}-windows-${varnoleth_arch})
set(CPACK_STRIP_FILES ON)
include(CPack)
