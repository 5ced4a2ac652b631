# Debian packages, one a program, made from the install components:
#   cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DCMAKE_INSTALL_PREFIX=/usr -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF
#   cmake --build build/package && (cd build/package && cpack -G DEB)
# The server's machine takes korvane-server; every desk korvane-client (and
# korvane-console for scripts); the administrator's korvane-administrator.
# dpkg-shlibdeps (dpkg-dev) finds each program's library packages.
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR "Korvane")
set(CPACK_PACKAGE_CONTACT "Korvane <support@korvane.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Korvane work-item tracker")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_GENERATOR DEB)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL server client administrator console)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)

# The faces the desktop programs draw with (platform/ui/font.cpp) come from
# these font packages.
set(korvane_desktop_fonts
    "fonts-crosextra-carlito, fonts-wine, fonts-liberation2, fonts-dejavu-core")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME korvane-server)
set(CPACK_DEBIAN_SERVER_DESCRIPTION
    "Korvane work-item tracker: the server\n The server with its own database, run by systemd as the user korvane.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/postinst)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME korvane-client)
set(CPACK_DEBIAN_CLIENT_DESCRIPTION
    "Korvane work-item tracker: the desktop client\n Items, releases, sprints, conversations and charts of a Korvane server.")
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "${korvane_desktop_fonts}")

set(CPACK_DEBIAN_ADMINISTRATOR_PACKAGE_NAME korvane-administrator)
set(CPACK_DEBIAN_ADMINISTRATOR_DESCRIPTION
    "Korvane work-item tracker: the administrator's program\n Users, groups, products, workflows, backups and the server's settings.")
set(CPACK_DEBIAN_ADMINISTRATOR_PACKAGE_DEPENDS "${korvane_desktop_fonts}")

set(CPACK_DEBIAN_CONSOLE_PACKAGE_NAME korvane-console)
set(CPACK_DEBIAN_CONSOLE_DESCRIPTION
    "Korvane work-item tracker: the scripting console client\n KVCommandLine runs item, release, sprint and conversation commands.")

include(CPack)
