# Runs vim_syntax_test.vim in a Vim without user settings.
# Arguments: -DSYNTAX_FILE=... -DFTDETECT_FILE=... -DEXAMPLE_DIRS=dir;dir -DWORK_DIR=...
include(${CMAKE_CURRENT_LIST_DIR}/../support/find_tool.cmake)
find_test_tool(VIM vim vim vim.basic)
if(NOT VIM)
  return()
endif()

file(MAKE_DIRECTORY ${WORK_DIR})
set(result ${WORK_DIR}/vim_syntax_result.txt)
file(REMOVE ${result})
execute_process(
  COMMAND ${VIM} -u NONE -N -es -i NONE
    -c "let g:syntax_file = '${SYNTAX_FILE}'"
    -c "let g:ftdetect_file = '${FTDETECT_FILE}'"
    -c "let g:result_file = '${result}'"
    -c "let g:example_dirs = split('${EXAMPLE_DIRS}', ';')"
    -S ${CMAKE_CURRENT_LIST_DIR}/vim_syntax_test.vim
  INPUT_FILE /dev/null
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXISTS ${result})
  file(READ ${result} report)
else()
  set(report "(no result written)\n")
endif()
if(report MATCHES "^SKIPPED:")
  if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "")
    message(FATAL_ERROR "${report}install the Debian package vim, required under CI")
  endif()
  message("${report}")
elseif(NOT status EQUAL 0 OR NOT report STREQUAL "ok\n")
  message(FATAL_ERROR "vim status ${status}\n${report}${out}${err}")
endif()
