# What an installation adds for the desktop: the desktop entry, the icon in
# the hicolor theme, the AppStream metainfo and the man pages; and the Debian
# package that cpack makes of the whole installation.

# The AppStream component's id, and where the README's screenshot is published
# for software centres (AppStream takes only a web address for it).
set(MARLIVANT_APPSTREAM_ID "org.marlivant.marlivant" CACHE STRING "AppStream component id")
set(MARLIVANT_SCREENSHOT_URL "https://marlivant.org/images/board.png" CACHE STRING
    "Web address of docs/images/board.png, for the AppStream metainfo")
set(MARLIVANT_PACKAGE_MAINTAINER "Marlivant developers <marlivant@localhost>" CACHE STRING
    "Maintainer field of the Debian package")

set(PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PACKAGING_OUTPUT_DIR ${CMAKE_BINARY_DIR}/packaging)

# The desktop entry names the programs by their installed paths, so it is
# written at install time, under whatever prefix the installation uses.
install(CODE "set(MARLIVANT_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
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
install(FILES ${MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# cpack -G DEB: marlivant_VERSION_ARCH.deb, installing under /usr, its
# library dependencies found by dpkg-shlibdeps.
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
