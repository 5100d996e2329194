# Runs a test's command when the outside programs and Python modules it
# needs are there; otherwise skips the test (tests/support/find_tool.cmake).
# Made by lumenprep_tool_test() in tests/CMakeLists.txt. Arguments:
#   -DTOOLS=<program>=<package>;...  -DPYTHON_MODULES=<module>=<package>;...
#   -DCOMMAND=<the command and its arguments>  -DTEST_NAME  -DSKIPPED_LIST
include(${CMAKE_CURRENT_LIST_DIR}/find_tool.cmake)

foreach(pair IN LISTS TOOLS)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 program)
  list(GET pair 1 package)
  find_test_tool(found ${package} ${program})
  if(NOT found)
    return()
  endif()
endforeach()
foreach(pair IN LISTS PYTHON_MODULES)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 module)
  list(GET pair 1 package)
  find_python_module(found ${module} ${package})
  if(NOT found)
    return()
  endif()
endforeach()

execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  list(JOIN COMMAND " " shown)
  message(FATAL_ERROR "ended with status ${status}: ${shown}")
endif()
