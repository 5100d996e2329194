# find_doc_tool(VAR PACKAGE NAMES...): sets VAR to the first tool found.  When
# none is found the check is skipped on a developer's machine, where the tool
# may simply not be installed, but fails under CI, where its absence is a
# fault.  A skip prints "SKIPPED: ..." (the test's SKIP_REGULAR_EXPRESSION)
# and notes the test in SKIPPED_LIST, which CTest shows after the run; the
# test passes -DTEST_NAME and -DSKIPPED_LIST.
function(find_doc_tool var package)
  find_program(${var} NAMES ${ARGN} NO_CACHE)
  if(NOT ${var})
    if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "")
      message(FATAL_ERROR "${ARGV2} not found (Debian package ${package}), required under CI")
    endif()
    set(why "${ARGV2} not found: install the Debian package ${package}")
    if(SKIPPED_LIST)
      file(APPEND "${SKIPPED_LIST}" "${TEST_NAME}: ${why}\n")
    endif()
    message("SKIPPED: ${why}")
    return()
  endif()
  set(${var} "${${var}}" PARENT_SCOPE)
endfunction()
