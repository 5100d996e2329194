# Runs the page's browser test as tests/support/run_if_tools.cmake runs a
# test, when its programs are there and npm has installed playwright-core
# beside it (scripts/run-tests and .ci/run do: npm ci --prefix tests/web);
# otherwise skips it, saying what to install. Arguments: those of
# run_if_tools.cmake, and -DNODE_MODULE_DIR (the folder of package.json).
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/find_tool.cmake)

foreach(pair IN LISTS TOOLS)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 package)
  find_test_tool(found ${package} ${name})
  if(NOT found)
    return()
  endif()
endforeach()
if(NOT EXISTS ${NODE_MODULE_DIR}/node_modules/playwright-core/package.json)
  set(why "the npm package playwright-core not found: run npm ci --prefix tests/web")
  if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "")
    message(FATAL_ERROR "${why}; required under CI")
  endif()
  file(APPEND "${SKIPPED_LIST}" "${TEST_NAME}: ${why}\n")
  message("SKIPPED: ${why}")
  return()
endif()

execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  list(JOIN COMMAND " " shown)
  message(FATAL_ERROR "ended with status ${status}: ${shown}")
endif()
