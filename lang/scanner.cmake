# Scanner: target lexmod and the object build/lexmod.o.
#
# The scanner's translation units are compiled with hidden visibility and
# without the C++ runtime's features, joined into one relocatable object,
# and every hidden symbol is made local, so that lexmod.o exports exactly
# the interface of lexmod.h and needs nothing but the C library.
derive_header(SCAN_TABLES scangen scan_tables.h "Deriving the scanner's automaton")
add_custom_target(scan_tables DEPENDS ${SCAN_TABLES})
# Tests that check the automaton itself include the same header.
add_library(scan_tables_header INTERFACE)
target_include_directories(scan_tables_header INTERFACE ${CMAKE_CURRENT_BINARY_DIR}/generated)
add_dependencies(scan_tables_header scan_tables)

add_library(lexmod_objects OBJECT
  ${SCAN_TABLES}
  ${CMAKE_CURRENT_SOURCE_DIR}/scanner.cc
  ${CMAKE_CURRENT_SOURCE_DIR}/scan_in_quote.cc
  ${CMAKE_CURRENT_SOURCE_DIR}/scan_buffer.cc
  ${CMAKE_CURRENT_SOURCE_DIR}/parsefile.cc)
target_compile_options(lexmod_objects PRIVATE
  -fvisibility=hidden -fvisibility-inlines-hidden
  -fno-exceptions -fno-rtti -fno-threadsafe-statics)
set_target_properties(lexmod_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
# UBSan's function check (clang) puts C++ type information into the object,
# which a plain C program cannot link.
if(LUMENPREP_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(lexmod_objects PRIVATE -fno-sanitize=function)
endif()
target_link_libraries(lexmod_objects PRIVATE scan_tables_header)

set(LEXMOD_OBJECT ${CMAKE_BINARY_DIR}/lexmod.o)
add_custom_command(
  OUTPUT ${LEXMOD_OBJECT}
  COMMAND ${CMAKE_LINKER} -r -o ${LEXMOD_OBJECT} $<TARGET_OBJECTS:lexmod_objects>
  COMMAND ${CMAKE_OBJCOPY} --localize-hidden ${LEXMOD_OBJECT}
  DEPENDS lexmod_objects $<TARGET_OBJECTS:lexmod_objects>
  COMMAND_EXPAND_LISTS
  COMMENT "Joining the scanner into lexmod.o"
  VERBATIM)
add_custom_target(lexmod_object ALL DEPENDS ${LEXMOD_OBJECT})

# What other targets link: exactly the shipped object.
add_library(lexmod INTERFACE)
target_link_libraries(lexmod INTERFACE ${LEXMOD_OBJECT})
set_property(TARGET lexmod PROPERTY INTERFACE_LINK_DEPENDS ${LEXMOD_OBJECT})
add_dependencies(lexmod lexmod_object)

