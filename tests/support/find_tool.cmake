# For the CMake scripts of tests that run an outside program:
#
#   find_test_tool(VAR PACKAGE NAMES...)
#     sets VAR to the first of the programs NAMES found;
#   find_python_module(VAR MODULE PACKAGE)
#     sets VAR when python3 (the interpreter PYTHON, when the test names
#     one) is there and imports MODULE.
#
# When the tool is missing the test is skipped on a developer's machine,
# where it may simply not be installed, but fails under CI (CI set), where
# its absence is a fault. A skip prints "SKIPPED: <reason>" (the test's
# SKIP_REGULAR_EXPRESSION) and notes the test in SKIPPED_LIST, which CTest
# shows after the run; the test passes -DTEST_NAME and -DSKIPPED_LIST.

function(skip_for_missing what package)
  if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "")
    message(FATAL_ERROR "${what} not found (Debian package ${package}), required under CI")
  endif()
  set(why "${what} not found: install the Debian package ${package}")
  if(SKIPPED_LIST)
    file(APPEND "${SKIPPED_LIST}" "${TEST_NAME}: ${why}\n")
  endif()
  message("SKIPPED: ${why}")
endfunction()

function(find_test_tool var package)
  # find_program does not search when the variable is already set, as it is
  # by a caller's earlier call for another tool.
  unset(${var})
  find_program(${var} NAMES ${ARGN} NO_CACHE)
  if(NOT ${var})
    skip_for_missing("${ARGV2}" ${package})
    set(${var} FALSE PARENT_SCOPE)
    return()
  endif()
  set(${var} "${${var}}" PARENT_SCOPE)
endfunction()

function(find_python_module var module package)
  if(PYTHON)
    set(python ${PYTHON})
  else()
    find_test_tool(python python3 python3)
  endif()
  if(NOT python)
    set(${var} FALSE PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${python} -c "import ${module}" RESULT_VARIABLE status
    OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    skip_for_missing("the Python module ${module}" ${package})
    set(${var} FALSE PARENT_SCOPE)
    return()
  endif()
  set(${var} TRUE PARENT_SCOPE)
endfunction()
