# Parser: target parser (yyparse, yylval, yyerror, statement effects).
derive_header(PARSE_TABLES parsegen parse_tables.h "Deriving the parser tables from lang/grammar.h")
derive_header(PARSE_DIRECT parsegen parse_direct.inc "Writing the direct-coded parse driver from lang/grammar.h"
              --direct)
derive_header(PARSE_DIRECT_POSITIONS parsegen parse_direct_positions.inc
              "Writing the direct-coded parse driver with positions from lang/grammar.h" --direct-positions)

# The drivers, the effects and the reporter without the scanner, so that
# tests can feed them tokens of their own.
add_library(parser_core OBJECT parser.cc direct_parser.cc direct_parser_positions.cc actions.cc yyerror.cc
            ${PARSE_TABLES} ${PARSE_DIRECT} ${PARSE_DIRECT_POSITIONS})
# A span is stored as its two halves and read back at the next reduction;
# made into a vector, a half is read where a whole pair was stored, which
# the processor must wait for, once a value: the driver with positions is
# kept to its halves.
set(halves_kept "$<$<CXX_COMPILER_ID:GNU>:-fno-tree-slp-vectorize>;$<$<CXX_COMPILER_ID:Clang>:-fno-slp-vectorize>")
set_source_files_properties(direct_parser_positions.cc PROPERTIES COMPILE_OPTIONS "${halves_kept}")
target_include_directories(parser_core PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(parser_core PUBLIC model)

# A file elsewhere that makes the driver with positions for itself
# (lang/direct_parser_positions.h: the scanner's spans read in line, its
# reductions told to code the compiler sees): the generated code on its
# target's path, written before it is compiled, and the halves kept.
set(LUMENPREP_PARSE_CODE_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated CACHE INTERNAL "")
set(LUMENPREP_HALVES_KEPT "${halves_kept}" CACHE INTERNAL "")
function(lumenprep_makes_parse_driver target source)
  target_include_directories(${target} PRIVATE ${LUMENPREP_PARSE_CODE_DIR})
  add_dependencies(${target} parser_core)
  set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${LUMENPREP_HALVES_KEPT}")
endfunction()

add_library(parser STATIC $<TARGET_OBJECTS:parser_core>)
target_link_libraries(parser PUBLIC lexmod model)
