# Runs lumencheck on the file of mistakes from Vim through the compiler file
# (:compiler lumencheck, :make) and compares the quickfix list with the
# expected one.
# Arguments: -DLUMENCHECK=... -DVIM_DIR=docs/vim -DFILES_DIR=... -DWORK_DIR=...
include(${CMAKE_CURRENT_LIST_DIR}/../support/find_tool.cmake)
find_test_tool(VIM vim vim vim.basic)
if(NOT VIM)
  return()
endif()

file(MAKE_DIRECTORY ${WORK_DIR})
set(result ${WORK_DIR}/quickfix_result.txt)
file(REMOVE ${result})
execute_process(
  COMMAND ${VIM} -u NONE -N -es -i NONE
    --cmd "set rtp^=${VIM_DIR}"
    -c "let g:lumencheck = '${LUMENCHECK}'"
    -c "let g:checked = 'mistakes.cfg'"
    -c "let g:result_file = '${result}'"
    -S ${CMAKE_CURRENT_LIST_DIR}/quickfix_test.vim
  WORKING_DIRECTORY ${FILES_DIR}
  INPUT_FILE /dev/null
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT EXISTS ${result})
  message(FATAL_ERROR "vim wrote no quickfix list (status ${status})\n${out}${err}")
endif()
file(READ ${result} got)
file(READ ${FILES_DIR}/mistakes.quickfix expected)
if(NOT got STREQUAL expected)
  message(FATAL_ERROR "quickfix list differs\n--- got\n${got}--- expected\n${expected}")
endif()
