# The tests and the benchmarks are optional parts of the build: they need
# packages that building the programs does not.
#
#   lumenprep_optional_part(<dir> <option> <target> <what> <package> <find_package args>...)
#
# adds the folder <dir> as the cache variable <option> says:
#   AUTO  when find_package(<find_package args>) succeeds, outside the default
#         build: `cmake --build build --target <target>` builds it (the
#         default, so that a first build makes only the programs);
#         otherwise it is left out, and the configure's last line says so;
#   ON    the package is required and the folder is part of the default build;
#   OFF   left out without a word.
# Sets <option>_ADDED in the caller's scope when the folder was added.

function(lumenprep_optional_part dir option target what package)
  set(mode "${${option}}")
  string(TOUPPER "${mode}" mode)
  set(${option}_ADDED FALSE PARENT_SCOPE)
  if(NOT mode STREQUAL "AUTO" AND NOT ${option})
    return()
  endif()
  find_package(${ARGN} QUIET)
  if(NOT ${ARGV5}_FOUND)
    if(mode STREQUAL "AUTO")
      lumenprep_left_out("${what}" ${package})
      return()
    endif()
    message(FATAL_ERROR "${option}=${${option}}: the ${what} need the Debian package ${package} "
                        "(apt-get install ${package}), or configure with -D${option}=AUTO")
  endif()
  if(mode STREQUAL "AUTO")
    add_subdirectory(${dir} EXCLUDE_FROM_ALL)
  else()
    add_subdirectory(${dir})
  endif()
  # <target>: every target defined under <dir>.
  set(pending ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  set(targets "")
  while(pending)
    list(POP_FRONT pending d)
    get_property(t DIRECTORY ${d} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(sub DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND targets ${t})
    list(APPEND pending ${sub})
  endwhile()
  add_custom_target(${target})
  if(targets)
    add_dependencies(${target} ${targets})
  endif()
  set(${option}_ADDED TRUE PARENT_SCOPE)
endfunction()
