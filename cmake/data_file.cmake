# A data file of the build's own (data/*.txt): a header of lines that begin with #, then the
# data. Sets BODY to the data without CRs and FIRST_LINE to the file's line it starts on,
# for the #line directive that makes the compiler name the data file's own line.
function(read_data_file input)
  file(READ ${input} text)
  string(REPLACE "\r" "" text "${text}")
  set(header "")
  if(text MATCHES "^(#[^\n]*\n)+")
    set(header "${CMAKE_MATCH_0}")
  endif()
  string(LENGTH "${header}" header_length)
  string(SUBSTRING "${text}" ${header_length} -1 body)
  string(REGEX MATCHALL "\n" header_lines "${header}")
  list(LENGTH header_lines first_line)
  math(EXPR first_line "${first_line} + 1")
  set(BODY "${body}" PARENT_SCOPE)
  set(FIRST_LINE ${first_line} PARENT_SCOPE)
endfunction()
