# For a test or benchmark that runs the built programs as whole processes:
#
#   lumenprep_runs_programs(<target> <MACRO>=<program>...)
#
# defines each MACRO in <target>'s code as the path of the program target
# <program>, and builds the programs before <target>: a path in a compile
# definition alone does not make the program a dependency.

function(lumenprep_runs_programs target)
  foreach(pair IN LISTS ARGN)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 macro)
    list(GET pair 1 program)
    target_compile_definitions(${target} PRIVATE ${macro}="$<TARGET_FILE:${program}>")
    add_dependencies(${target} ${program})
  endforeach()
endfunction()
