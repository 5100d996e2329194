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

# The same driver reading the scanner's spans in line: for the programs
# that link the scanner's own objects (reader/'s positioned_reader).
add_library(parser_scanner_spans OBJECT direct_parser_scanner_spans.cc)
add_dependencies(parser_scanner_spans parser_core)  # the generated code
set_source_files_properties(direct_parser_scanner_spans.cc PROPERTIES COMPILE_OPTIONS "${halves_kept}")
target_include_directories(parser_scanner_spans PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(parser_scanner_spans PUBLIC model)

add_library(parser STATIC $<TARGET_OBJECTS:parser_core>)
target_link_libraries(parser PUBLIC lexmod model)
