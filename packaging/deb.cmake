# The Debian package (`make deb`): CPack's DEB generator over the install rules. The package is
# native (no Debian revision): this tree is its own upstream. Its dependencies are read from the
# program's shared libraries by dpkg-shlibdeps; libfontconfig1 brings a font with it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvel")
set(VORLIX_DEB_MAINTAINER "Quorvel <games@quorvel.example>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${VORLIX_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-touch arcade game of pins and a turning circle")
# Wrapped by hand: CPack keeps the lines as they are, and Debian's tools show them as they are.
set(CPACK_PACKAGE_DESCRIPTION "\
A circle turns in the middle of the screen with pins stuck in its rim, and a
numbered column of pins waits below it. Each tap fires the top pin into the
rim, where it sticks and turns with the circle. A pin that touches another
fails the attempt and costs a life; when the last pin has landed, the next
level starts. There are 1200 levels, each generated from its number.

The game plays with a mouse, a touch screen or the Space and Enter keys, in a
resizable window that keeps its portrait shape. It also runs headless, with a
bot that plays on its own.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed through DESTDIR, so that CMAKE_INSTALL_PREFIX is /usr while the install rules run:
# the desktop entry names /usr/games/vorlix, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Checks run by cpack itself, before anything is packed.
set(CPACK_VORLIX_CHANGELOG "${PROJECT_SOURCE_DIR}/packaging/changelog")
set(CPACK_VORLIX_METAINFO "${PROJECT_SOURCE_DIR}/data/com.quorvel.vorlix.metainfo.xml")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/packaging/deb_checks.cmake")
include(CPack)
