# Compiles a plain C program against lexmod.h, links it with lexmod.o alone
# (no C++ runtime), and compares what it prints for INPUT with EXPECTED.
# Variables: CC, FLAGS (a ;-list, may be empty), LEXMOD, SOURCE, INCLUDE,
# INPUT, EXPECTED, WORK.
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${CC} -std=c99 -Wall -Wextra -Werror ${FLAGS} -I${INCLUDE} ${SOURCE} ${LEXMOD} -o ${WORK}/lexmod_c
  RESULT_VARIABLE built ERROR_VARIABLE build_errors)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "cc could not build with lexmod.o:\n${build_errors}")
endif()
execute_process(COMMAND ${WORK}/lexmod_c ${INPUT} RESULT_VARIABLE ran OUTPUT_VARIABLE output)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the C program ended with ${ran}")
endif()
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "output differs:\n${output}\nexpected:\n${expected}")
endif()
