# The Windows build as it ships: trakcsv.exe, trakcsv-check.exe and trakcsv-tidy.exe, each
# with its version resource and application manifest, and a ZIP that holds at its top the
# programs, README.txt (the README written for Windows users), a manual text for each
# program (its manual page with the Windows build's behaviour where the POSIX build's
# differs), LICENSE.txt and sample.trk (the sample track file that README.txt tries the
# programs on), all texts with CR LF line ends; SHA256SUMS beside the ZIP. Included by
# packaging.cmake.

# The version information and the manifest (src/windows/trakcsv.exe.manifest says why) of
# each program: the checker and trakcsv-tidy open track files by name as the converter does.
enable_language(RC)
set(manifest ${PROJECT_SOURCE_DIR}/src/windows/trakcsv.exe.manifest)
function(windows_resources program program_summary)
  set(resource_script ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/windows/trakcsv.rc.in ${resource_script} @ONLY)
  set_source_files_properties(${resource_script} PROPERTIES OBJECT_DEPENDS ${manifest})
  target_sources(${program} PRIVATE ${resource_script})
endfunction()
windows_resources(trakcsv "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}")
windows_resources(trakcsv-check "check a best-track file as trakcsv reads it")
windows_resources(trakcsv-tidy "write the fixes of HURDAT2 and card files as one tidy table")

# The texts, each made by windows_text.cmake from its sources in the repository.
find_program(GROFF_PROGRAM groff REQUIRED)
set(text_script ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake)
set(texts)
function(windows_text name)
  cmake_parse_arguments(PARSE_ARGV 1 text "" "" "SOURCES;ARGS")
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} ${text_ARGS} -DOUTPUT=${output} -P ${text_script}
    DEPENDS ${text_SOURCES} ${text_script}
    VERBATIM)
  set(texts ${texts} ${output} PARENT_SCOPE)
endfunction()
# README.txt takes parts of these pages (doc/windows-readme.md names them).
set(readme_pages checking loading-recipes messages trakcsv-table windows)
list(TRANSFORM readme_pages PREPEND ${PROJECT_SOURCE_DIR}/doc/)
list(TRANSFORM readme_pages APPEND .md)
windows_text(README.txt
  SOURCES ${PROJECT_SOURCE_DIR}/doc/windows-readme.md ${readme_pages}
  ARGS -DMODE=readme -DINPUT=${PROJECT_SOURCE_DIR}/doc/windows-readme.md -DVERSION=${PROJECT_VERSION})
windows_text(trakcsv-manual.txt
  SOURCES ${PROJECT_SOURCE_DIR}/doc/trakcsv.1
  ARGS -DMODE=manual -DINPUT=${PROJECT_SOURCE_DIR}/doc/trakcsv.1 -DGROFF=${GROFF_PROGRAM})
windows_text(trakcsv-check-manual.txt
  SOURCES ${PROJECT_SOURCE_DIR}/doc/trakcsv-check.1
  ARGS -DMODE=manual -DINPUT=${PROJECT_SOURCE_DIR}/doc/trakcsv-check.1 -DGROFF=${GROFF_PROGRAM})
windows_text(trakcsv-tidy-manual.txt
  SOURCES ${PROJECT_SOURCE_DIR}/doc/trakcsv-tidy.1
  ARGS -DMODE=manual -DINPUT=${PROJECT_SOURCE_DIR}/doc/trakcsv-tidy.1 -DGROFF=${GROFF_PROGRAM})
windows_text(LICENSE.txt SOURCES ${license_file} ARGS -DMODE=plain -DINPUT=${license_file})
set(notices ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES)
windows_text(THIRD-PARTY-NOTICES.txt SOURCES ${notices} ARGS -DMODE=plain -DINPUT=${notices})
set(sample ${PROJECT_SOURCE_DIR}/examples/sample.trk)
windows_text(sample.trk SOURCES ${sample} ARGS -DMODE=plain -DINPUT=${sample})
add_custom_target(windows_texts ALL DEPENDS ${texts})

# The programs at the top of the ZIP: the converter, its checker and trakcsv-tidy, each
# also in the list of .ci/zip-check and in the list of the ZIP in doc/windows-readme.md.
install(TARGETS trakcsv trakcsv-check trakcsv-tidy RUNTIME DESTINATION .)
install(FILES ${texts} DESTINATION .)

# The files at the top of the ZIP, so that unpacking it into a folder puts trakcsv.exe
# in that folder, as README.txt says.
set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/sha256sums.cmake)
include(CPack)
