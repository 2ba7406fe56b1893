# What an installation adds for the desktop: the desktop entry, the icon in
# the hicolor theme, the AppStream metainfo, the MIME type of saved games,
# the man pages, the copyright and changelog; and the Debian package that
# cpack makes of the whole installation.

# The AppStream component's id, and the project's home page, named by the
# metainfo, the package's Homepage field and its copyright file.
set(MARLIVANT_APPSTREAM_ID "org.marlivant.marlivant" CACHE STRING "AppStream component id")
set(MARLIVANT_HOMEPAGE_URL "https://marlivant.org/" CACHE STRING "The project's home page")
# Whoever builds and answers for the package: "Name <address>", an address
# whose host is a real domain (see the README's Installing).
set(MARLIVANT_PACKAGE_MAINTAINER "Marlivant developers <developers@marlivant.org>" CACHE STRING
    "Maintainer field of the Debian package, and the signature of its changelog")

set(PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PACKAGING_OUTPUT_DIR ${CMAKE_BINARY_DIR}/packaging)

# The desktop entry names the programs by their installed paths, so it is
# written at install time, under whatever prefix the installation uses.
install(CODE "${MARLIVANT_PROGRAM_DIR_CODE}
set(MARLIVANT_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
set(MARLIVANT_DESKTOP_TEMPLATE \"${PACKAGING_DIR}/marlivant.desktop.in\")")
install(SCRIPT ${PACKAGING_DIR}/install_desktop_entry.cmake)

foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/marlivant_icon_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME marlivant.png)
endforeach()

configure_file(${PACKAGING_DIR}/marlivant.metainfo.xml.in
               ${PACKAGING_OUTPUT_DIR}/${MARLIVANT_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${PACKAGING_OUTPUT_DIR}/${MARLIVANT_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Saved games (*.mvg) open in Marlivant from a file manager.
install(FILES ${PACKAGING_DIR}/marlivant-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME marlivant.xml)

# Man pages, compressed as Debian's policy asks (gzip -n: the same bytes on
# every build).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(MAN_PAGES)
foreach(page marlivant tornval)
  set(VERSION ${PROJECT_VERSION})
  configure_file(${PACKAGING_DIR}/${page}.6 ${PACKAGING_OUTPUT_DIR}/${page}.6 @ONLY)
  add_custom_command(OUTPUT ${PACKAGING_OUTPUT_DIR}/${page}.6.gz
    COMMAND ${GZIP_EXECUTABLE} -9nf -k ${PACKAGING_OUTPUT_DIR}/${page}.6
    DEPENDS ${PACKAGING_OUTPUT_DIR}/${page}.6
    COMMENT "Compressing the man page ${page}.6")
  list(APPEND MAN_PAGES ${PACKAGING_OUTPUT_DIR}/${page}.6.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${MAN_PAGES})
# tornval-checkers is tornval under another name: its page is tornval's.
file(CREATE_LINK tornval.6.gz ${PACKAGING_OUTPUT_DIR}/tornval-checkers.6.gz SYMBOLIC)
install(FILES ${MAN_PAGES} ${PACKAGING_OUTPUT_DIR}/tornval-checkers.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The copyright in Debian's machine-readable format, and the changelog,
# compressed as Debian's policy asks. The package is native (its version has
# no Debian revision), so its changelog is changelog.gz.
configure_file(${PACKAGING_DIR}/copyright ${PACKAGING_OUTPUT_DIR}/copyright @ONLY)
file(STRINGS ${PACKAGING_DIR}/changelog CHANGELOG_HEADING LIMIT_COUNT 1)
if(NOT CHANGELOG_HEADING MATCHES "^marlivant \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog's newest entry is not version ${PROJECT_VERSION}: ${CHANGELOG_HEADING}")
endif()
configure_file(${PACKAGING_DIR}/changelog ${PACKAGING_OUTPUT_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${PACKAGING_OUTPUT_DIR}/changelog.gz
  COMMAND ${GZIP_EXECUTABLE} -9nf -k ${PACKAGING_OUTPUT_DIR}/changelog
  DEPENDS ${PACKAGING_OUTPUT_DIR}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${PACKAGING_OUTPUT_DIR}/changelog.gz)
install(FILES ${PACKAGING_OUTPUT_DIR}/copyright ${PACKAGING_OUTPUT_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB: marlivant_VERSION_ARCH.deb, installing under /usr with the
# programs in /usr/games as Debian's games are, its library dependencies
# found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME marlivant)
set(CPACK_PACKAGE_VENDOR "Marlivant")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop board for playing chess and checkers against an engine")
set(CPACK_PACKAGE_DESCRIPTION "Marlivant is a small desktop board for playing chess or English
checkers against an engine, a console program that it starts and talks to
in plain text lines. It comes with its own engine, tornval, which plays
both games; any engine that speaks the same protocol can take its place.")
set(CPACK_PACKAGE_CONTACT "${MARLIVANT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_CUSTOM_INSTALL_VARIABLES "MARLIVANT_PROGRAM_DIR=games")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MARLIVANT_HOMEPAGE_URL}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

if(MARLIVANT_TESTS)
  # An installation into a fresh prefix: its layout, and the desktop files
  # checked by desktop-file-validate, appstreamcli and man.
  add_test(NAME package_install_layout
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/install_layout_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_install_layout PROPERTIES TIMEOUT 120 LABELS package)
endif()
