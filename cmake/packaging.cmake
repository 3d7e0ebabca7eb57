# Installation and the packages made by CPack: the Debian package (binary, manual page,
# license and README) on POSIX systems, a ZIP for Windows.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME trakcsv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "trakcsv maintainers")
set(CPACK_PACKAGE_CONTACT "trakcsv maintainers <maintainers@trakcsv.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert tropical-cyclone best-track files to CSV")
set(CPACK_PACKAGE_DESCRIPTION
    "trakcsv reads a best-track file of fixed-column cards in the layout of the HURDAT\
 Atlantic hurricane database and writes a comma-separated table of the storms' six-hourly\
 fixes to standard output.")

if(WIN32)
  # trakcsv.exe with the README and the manual page as plain text beside it, all at the
  # top of the ZIP's one folder; the texts get CR LF line ends for Windows editors.
  find_program(GROFF_PROGRAM groff REQUIRED)
  set(readme_text ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
  set(manual_text ${CMAKE_CURRENT_BINARY_DIR}/trakcsv-manual.txt)
  add_custom_command(
    OUTPUT ${readme_text}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=${readme_text}
            -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
    VERBATIM)
  add_custom_command(
    OUTPUT ${manual_text}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/doc/trakcsv.1 -DOUTPUT=${manual_text}
            -DGROFF=${GROFF_PROGRAM} -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/trakcsv.1 ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
    VERBATIM)
  add_custom_target(windows_texts ALL DEPENDS ${readme_text} ${manual_text})
  install(TARGETS trakcsv RUNTIME DESTINATION .)
  install(FILES ${readme_text} ${manual_text} DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  include(CPack)
  return()
endif()

install(TARGETS trakcsv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages are installed compressed, as Debian packages carry them.
set(man_page ${CMAKE_CURRENT_BINARY_DIR}/trakcsv.1.gz)
add_custom_command(
  OUTPUT ${man_page}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/doc/trakcsv.1 > ${man_page}
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/trakcsv.1
  VERBATIM)
add_custom_target(man_page ALL DEPENDS ${man_page})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The license, and Debian's copyright file made from it in the machine-readable
# format (license text indented by one blank, an empty line written " ."), so that
# the two cannot disagree; the README beside them, which the manual page points to.
set(license_file ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license_file})
file(READ ${license_file} license_text)
if(NOT license_text MATCHES "Copyright \\(c\\) ([^\n]*)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no copyright line followed by the license text")
endif()
set(copyright_holders "${CMAKE_MATCH_1}")
string(REPLACE "\n\n" "\n.\n" license_terms "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " license_terms "${license_terms}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: trakcsv

Files: *
Copyright: @copyright_holders@
License: Expat
 @license_terms@
]])
install(FILES ${license_file} ${CMAKE_CURRENT_BINARY_DIR}/copyright ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
