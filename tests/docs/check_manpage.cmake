# Renders each manual page with every groff warning enabled; any output on
# standard error fails the check.  Also holds each page's version to the
# project's.  Arguments: -DMANPAGES=page1;page2... -DVERSION=...
include(${CMAKE_CURRENT_LIST_DIR}/../support/find_tool.cmake)
find_test_tool(GROFF groff-base groff)
if(NOT GROFF)
  return()
endif()

foreach(page IN LISTS MANPAGES)
  execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${page}
    RESULT_VARIABLE status ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${page}: groff status ${status}, warnings:\n${warnings}")
  endif()

  # The title names the program, the page's file name without ".1".
  get_filename_component(program ${page} NAME_WE)
  file(STRINGS ${page} title REGEX "^\\.TH ")
  if(NOT title MATCHES "\"${program} ${VERSION}\"")
    message(FATAL_ERROR "${page}: the title names another version than ${VERSION}: ${title}")
  endif()
endforeach()
