# What a configure leaves out for want of a package, said in one line at its
# end, so that a bare machine builds the programs and says what more it could.
#
#   lumenprep_left_out(<what> <package>)
#
# records that <what> (tests, benchmarks, a companion program) is not built
# because the Debian package <package> is missing. Under continuous
# integration (the environment variable CI set) nothing may be left out: the
# call stops the configure instead.

function(lumenprep_left_out what package)
  if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "")
    message(FATAL_ERROR "${what}: the Debian package ${package} is missing; under CI nothing is left out")
  endif()
  set_property(GLOBAL APPEND PROPERTY LUMENPREP_LEFT_OUT "${what} (${package})")
endfunction()

# The one line, called once at the end of the top-level CMakeLists.txt.
function(lumenprep_report_left_out)
  get_property(items GLOBAL PROPERTY LUMENPREP_LEFT_OUT)
  if(NOT items)
    return()
  endif()
  list(JOIN items ", " items)
  message(STATUS "Left out: ${items}; scripts/run-tests installs these packages and runs the tests")
endfunction()
