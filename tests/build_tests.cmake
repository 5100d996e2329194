# Run by CTest before the tests where they are outside the default build:
# brings them up to date, quietly unless the build fails.
# Argument: -DBUILD_DIR=<the build tree>
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target tests --parallel 8
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the tests failed:\n${out}")
endif()
