# The defined global symbols of lexmod.o must be exactly its interface, and
# it must hold no section group: the linker could keep a program's copy of
# such a group and drop the one lexmod.o's local symbols point into.
# Variables: NM, READELF, LEXMOD.
set(interface
  linenumber parsefile yy_create_buffer yy_delete_buffer yy_flush_buffer yy_init_buffer
  yy_load_buffer_state yy_scan_buffer yy_scan_bytes yy_scan_string yy_switch_to_buffer
  yyin yyleng yylex yyout yyrestart yytext)
execute_process(COMMAND ${NM} -g --defined-only ${LEXMOD} RESULT_VARIABLE ran OUTPUT_VARIABLE listing)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LEXMOD}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(defined "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Z] (.+)$")
    set(name ${CMAKE_MATCH_1})
    # AddressSanitizer's one-definition markers come with sanitized builds.
    if(NOT name MATCHES "^__odr_asan")
      list(APPEND defined ${name})
    endif()
  endif()
endforeach()
list(SORT defined)
list(SORT interface)
if(NOT defined STREQUAL interface)
  message(FATAL_ERROR "lexmod.o defines: ${defined}\nexpected: ${interface}")
endif()

execute_process(COMMAND ${READELF} --section-groups ${LEXMOD} RESULT_VARIABLE ran OUTPUT_VARIABLE groups)
if(NOT ran EQUAL 0 OR NOT groups MATCHES "There are no section groups")
  message(FATAL_ERROR "lexmod.o holds section groups:\n${groups}")
endif()
