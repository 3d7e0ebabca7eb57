# The license's copyright line and terms, read once from LICENSE for every text made
# from them: Debian's copyright file, LICENSE.txt of the ZIP and the version resource of
# trakcsv.exe. Sets license_file, copyright_line, copyright_holders and license_terms.
include_guard(DIRECTORY)
set(license_file ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license_file})
file(READ ${license_file} license_text)
if(NOT license_text MATCHES "(Copyright \\(c\\) ([^\n]*))\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no copyright line followed by the license text")
endif()
set(copyright_line "${CMAKE_MATCH_1}")
set(copyright_holders "${CMAKE_MATCH_2}")
set(license_terms "${CMAKE_MATCH_3}")
