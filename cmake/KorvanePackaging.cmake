# Debian packages, one a program, made from the install components:
#   cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF
#   cmake --build build/package && (cd build/package && cpack -G DEB)
# The server's machine takes korvane-server; every desk korvane-client (and
# korvane-console for scripts); the administrator's korvane-administrator.
# The packages install under /usr whatever the build's prefix, with their
# programs stripped. dpkg-shlibdeps (dpkg-dev) finds each program's library
# packages.
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR "Korvane")
set(CPACK_PACKAGE_CONTACT "Korvane <support@korvane.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL server client administrator console)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The release of the packaging, as in packaging/debian/changelog.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# The faces the desktop programs draw with (platform/ui/font.cpp) come from
# these font packages.
set(korvane_desktop_fonts
    "fonts-crosextra-carlito, fonts-wine, fonts-liberation2, fonts-dejavu-core")

# Each package's description: its synopsis, then what it holds.
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME korvane-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_DESCRIPTION
    "server of the Korvane work-item tracker
Korvane tracks issues, requests and tasks through configurable workflows,
with products, releases, sprints, comments and attachments.
.
This package holds KorvaneServer, which keeps the tracker's data in a
database of its own and serves the desktop client, the administrator's
program and the console client over TCP. It runs under systemd as the
system user korvane, with its data in /var/lib/Korvane.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/prerm
    ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME korvane-client)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_CLIENT_DESCRIPTION
    "desktop client of the Korvane work-item tracker
Korvane tracks issues, requests and tasks through configurable workflows,
with products, releases, sprints, comments and attachments.
.
This package holds KorvaneClient, the desktop program of the people who
work with a Korvane server: items, releases, sprint boards, conversations,
charts and PDF documents.")
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "${korvane_desktop_fonts}")

set(CPACK_DEBIAN_ADMINISTRATOR_PACKAGE_NAME korvane-administrator)
set(CPACK_DEBIAN_ADMINISTRATOR_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_ADMINISTRATOR_DESCRIPTION
    "administration program of the Korvane work-item tracker
Korvane tracks issues, requests and tasks through configurable workflows,
with products, releases, sprints, comments and attachments.
.
This package holds KorvaneAdministrator, which sets up a Korvane server:
users, security groups, products, workflows drawn as diagrams, backups and
the server's own settings and service.")
set(CPACK_DEBIAN_ADMINISTRATOR_PACKAGE_DEPENDS "${korvane_desktop_fonts}")

set(CPACK_DEBIAN_CONSOLE_PACKAGE_NAME korvane-console)
set(CPACK_DEBIAN_CONSOLE_PACKAGE_SECTION net)
set(CPACK_DEBIAN_CONSOLE_DESCRIPTION
    "console client of the Korvane work-item tracker
Korvane tracks issues, requests and tasks through configurable workflows,
with products, releases, sprints, comments and attachments.
.
This package holds KVCommandLine, which adds and changes items, releases,
sprints and conversations of a Korvane server from scripts and command
files.")

include(CPack)
