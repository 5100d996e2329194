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
set_source_files_properties(direct_parser_positions.cc PROPERTIES COMPILE_OPTIONS
  "$<$<CXX_COMPILER_ID:GNU>:-fno-tree-slp-vectorize>;$<$<CXX_COMPILER_ID:Clang>:-fno-slp-vectorize>")
target_include_directories(parser_core PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(parser_core PUBLIC model)

add_library(parser STATIC $<TARGET_OBJECTS:parser_core>)
target_link_libraries(parser PUBLIC lexmod model)
