# Installation and the packages made by CPack: the Debian package (the programs, their
# manual pages, license, README and the user's pages of doc/) on POSIX systems, a ZIP for
# Windows.
include(GNUInstallDirs)
include(cmake/license.cmake)

set(CPACK_PACKAGE_NAME trakcsv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "trakcsv maintainers")
set(CPACK_PACKAGE_CONTACT "trakcsv maintainers <maintainers@trakcsv.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert tropical-cyclone best-track files to CSV")
set(CPACK_PACKAGE_DESCRIPTION
    "trakcsv reads a best-track file of fixed-column cards in the layout of the HURDAT\
 Atlantic hurricane database and writes a comma-separated table of the storms' six-hourly\
 fixes to standard output. trakcsv-check reads the same file as trakcsv does and says\
 what is wrong with it, where, and what trakcsv will do with it. trakcsv-tidy writes the\
 fixes of HURDAT2 files and card files as one tidy table, ready for analysis.")

if(WIN32)
  include(cmake/windows_package.cmake)
  return()
endif()

install(TARGETS trakcsv trakcsv-check trakcsv-tidy RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages are installed compressed, as Debian packages carry them.
set(man_pages)
foreach(page trakcsv trakcsv-check trakcsv-tidy)
  set(man_page ${CMAKE_CURRENT_BINARY_DIR}/${page}.1.gz)
  add_custom_command(
    OUTPUT ${man_page}
    COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/doc/${page}.1 > ${man_page}
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/${page}.1
    VERBATIM)
  list(APPEND man_pages ${man_page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The license, and Debian's copyright file made from it in the machine-readable
# format (license text indented by one blank, an empty line written " ."), so that
# the two cannot disagree; the README beside them, with the pages it links to for users
# and the map it shows in doc/ below it, so that its links hold where it is installed; the
# manual pages point to them.
string(REPLACE "\n\n" "\n.\n" license_terms "${license_terms}")
string(REPLACE "\n" "\n " license_terms "${license_terms}")
# The coastlines that the programs carry, and their licence, from the notices beside the
# license, in the same format.
set(notices_file ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${notices_file})
file(READ ${notices_file} notices_text)
if(NOT notices_text MATCHES "\nCopyright ([^\n]*)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "THIRD-PARTY-NOTICES: no copyright line followed by the license text")
endif()
set(coast_copyright "${CMAKE_MATCH_1}")
string(REPLACE "\n\n" "\n.\n" coast_terms "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " coast_terms "${coast_terms}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: trakcsv

Files: *
Copyright: @copyright_holders@
License: Expat
 @license_terms@

Files: data/coastlines.txt
Copyright: @coast_copyright@
Comment: Natural Earth's 1:50m land polygons (public domain), as the npm package world-atlas
 2.0.2 ships them; see THIRD-PARTY-NOTICES.
License: ISC
 @coast_terms@
]])
install(FILES ${license_file} ${notices_file} ${CMAKE_CURRENT_BINARY_DIR}/copyright ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(user_pages checking coastlines loading-recipes messages storms-and-maps trakcsv-table windows)
list(TRANSFORM user_pages PREPEND ${PROJECT_SOURCE_DIR}/doc/)
list(TRANSFORM user_pages APPEND .md)
install(FILES ${user_pages} ${PROJECT_SOURCE_DIR}/doc/atlantic-2005.svg DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://trakcsv.invalid/")
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0)")
endif()
include(CPack)
