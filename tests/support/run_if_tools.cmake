# Runs a test's command when the outside programs and Python modules it
# needs are there; otherwise skips the test (tests/support/find_tool.cmake).
# Made by lumenprep_tool_test() in tests/CMakeLists.txt. Arguments:
#   -DTOOLS=<program>=<package>;...  -DPYTHON_MODULES=<module>=<package>;...
#   -DPYTHON=<interpreter for the modules, python3 when empty>
#   -DCOMMAND=<the command and its arguments>  -DTEST_NAME  -DSKIPPED_LIST
# The project's policies, so that if() compares "TOOLS" as a string.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/find_tool.cmake)

foreach(kind IN ITEMS TOOLS PYTHON_MODULES)
  foreach(pair IN LISTS ${kind})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 package)
    if(kind STREQUAL "TOOLS")
      find_test_tool(found ${package} ${name})
    else()
      find_python_module(found ${name} ${package})
    endif()
    if(NOT found)
      return()
    endif()
  endforeach()
endforeach()

execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  list(JOIN COMMAND " " shown)
  message(FATAL_ERROR "ended with status ${status}: ${shown}")
endif()
