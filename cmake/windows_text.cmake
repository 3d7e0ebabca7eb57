# Writes a text file for Windows users, with CR LF line ends: INPUT as it is, or the
# manual page INPUT rendered as plain text when GROFF names the groff program.
#   cmake -DINPUT=... -DOUTPUT=... [-DGROFF=...] -P windows_text.cmake
if(GROFF)
  execute_process(
    COMMAND ${GROFF} -man -Tascii -P-cbou ${INPUT}
    OUTPUT_VARIABLE text
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "groff could not render ${INPUT}: ${errors}")
  endif()
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
