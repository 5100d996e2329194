# The shared libraries lumenprep needs at run time: the C library alone (the
# C++ runtime is linked in) beside the loader, or none in a fully static
# build.  Another
# library is one more to map and bind at the start of every call, which is
# most of what a call on a small file costs.
# Variables: READELF, PROGRAM, STATIC.
execute_process(COMMAND ${READELF} -d ${PROGRAM} RESULT_VARIABLE ran OUTPUT_VARIABLE dynamic)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${PROGRAM}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
list(TRANSFORM needed REPLACE "Shared library: \\[([^]]*)\\]" "\\1")
# The loader itself, which maps everything else, may be named too (the
# unwinder asks it for the objects of the program).
list(FILTER needed EXCLUDE REGEX "^ld-linux")
if(STATIC)
  set(expected "")
else()
  set(expected libc.so.6)
endif()
if(NOT "${needed}" STREQUAL "${expected}")
  message(FATAL_ERROR "${PROGRAM} needs: ${needed}\nexpected: ${expected}")
endif()
