# Renders the manual page with every groff warning enabled; any output on
# standard error fails the check.  Also holds the page's version to the
# project's.  Arguments: -DMANPAGE=... -DVERSION=...
include(${CMAKE_CURRENT_LIST_DIR}/find_doc_tool.cmake)
find_doc_tool(GROFF groff-base groff)
if(NOT GROFF)
  return()
endif()

execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${MANPAGE}
  RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff status ${status}, warnings:\n${warnings}")
endif()

file(STRINGS ${MANPAGE} title REGEX "^\\.TH ")
if(NOT title MATCHES "\"lumenprep ${VERSION}\"")
  message(FATAL_ERROR "the page title names another version than ${VERSION}: ${title}")
endif()
