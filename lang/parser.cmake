# Parser: target parser (yyparse, yylval, yyerror, statement effects).
set(PARSE_TABLES ${CMAKE_CURRENT_BINARY_DIR}/generated/lang/parse_tables.h)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/generated/lang)
add_custom_command(
  OUTPUT ${PARSE_TABLES}
  COMMAND parsegen ${PARSE_TABLES}
  DEPENDS parsegen
  COMMENT "Deriving the parser tables from lang/grammar.h"
  VERBATIM)

# The driver, the effects and the reporter without the scanner, so that
# tests can feed them tokens of their own.
add_library(parser_core OBJECT parser.cc actions.cc yyerror.cc ${PARSE_TABLES})
target_include_directories(parser_core PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(parser_core PUBLIC model)

add_library(parser STATIC $<TARGET_OBJECTS:parser_core>)
target_link_libraries(parser PUBLIC lexmod model)
