# Shows the tests of the last CTest run that were skipped for want of a
# tool, each with its reason, since CTest itself prints only their names.
# Argument: -DLIST=<the list the skipped tests appended to>
if(NOT EXISTS "${LIST}")
  return()
endif()
file(STRINGS "${LIST}" lines)
list(SORT lines)
list(JOIN lines "\n  " lines)
message("Skipped for want of a tool (scripts/run-tests installs every one):\n  ${lines}")
