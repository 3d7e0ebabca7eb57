# Run by CPack after it made its packages: SHA256SUMS beside them, one line a package in
# the layout of sha256sum (the hash, two blanks, the file name), which `sha256sum -c
# SHA256SUMS` checks; on Windows, PowerShell's Get-FileHash shows the same hash.
set(lines "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SHA256 ${package} hash)
  get_filename_component(name ${package} NAME)
  string(APPEND lines "${hash}  ${name}\n")
endforeach()
# The packages are hashed where CPack made them, before it copies them beside the build.
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${lines}")
