# find_doc_tool(VAR NAMES...): sets VAR to the first tool found.  When none
# is found the check is skipped on a developer's machine, where the tool may
# simply not be installed, but fails under CI, where its absence is a fault.
function(find_doc_tool var package)
  find_program(${var} NAMES ${ARGN} NO_CACHE)
  if(NOT ${var})
    if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "")
      message(FATAL_ERROR "${ARGV2} not found (Debian package ${package}), required under CI")
    endif()
    message("SKIPPED: ${ARGV2} not found; install the Debian package ${package}")
    return()
  endif()
  set(${var} "${${var}}" PARENT_SCOPE)
endfunction()
