# Where the programs and their files go once installed (GNU layout), and the
# names the desktop knows the editor by. Included before the targets are
# defined, so the programs can find their installed files relative to
# themselves; the rules that install them are in Packaging.cmake.
include(GNUInstallDirs)

# The reverse-DNS id names the desktop entry, the icon and the window's
# desktop file, so desktops match the running window to its entry.
set(VARNOLETH_APP_ID "io.github.varnoleth.Varnoleth")

# The documentation folder carries the package's name, as Debian expects.
set(VARNOLETH_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/varnoleth")

# The editor opens its installed README through this path from its own
# folder, so the installed tree can be moved as a whole (never a path of the
# build machine).
file(RELATIVE_PATH VARNOLETH_DOCDIR_FROM_BINDIR
     "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATAROOTDIR}/doc/varnoleth")
