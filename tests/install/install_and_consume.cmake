# Driver of install.package_consumer; see CMakeLists.txt for the arguments.

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}${err}")
  endif()
endfunction()

# Runs the consumer and compares its output with the files expected_NAME.*.
function(expect_tokens name)
  execute_process(COMMAND ${WORK_DIR}/consumer/tokens ${ARGN}
    WORKING_DIRECTORY ${CONSUMER_DIR} RESULT_VARIABLE status
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(READ ${DATA_DIR}/expected_${name}.stdout want_out)
  set(want_err "")
  if(EXISTS ${DATA_DIR}/expected_${name}.stderr)
    file(READ ${DATA_DIR}/expected_${name}.stderr want_err)
  endif()
  if(NOT status EQUAL 0 OR NOT out STREQUAL want_out OR NOT err STREQUAL want_err)
    message(FATAL_ERROR "tokens ${ARGN}: status ${status}\n"
      "standard output:\n${out}expected:\n${want_out}"
      "standard error:\n${err}expected:\n${want_err}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
set(config_args "")
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()
run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args})

foreach(path
    ${BINDIR}/lumenprep
    ${BINDIR}/lumenview
    ${MANDIR}/man1/lumenprep.1
    ${MANDIR}/man1/lumenview.1
    ${LIBDIR}/lexmod.o
    ${LIBDIR}/liblexmod.a
    ${INCLUDEDIR}/lexmod.h
    ${LIBDIR}/cmake/lexmod/lexmodConfig.cmake
    ${LIBDIR}/cmake/lexmod/lexmodConfigVersion.cmake
    ${DOCDIR}/README.md
    ${DOCDIR}/language.md
    ${DOCDIR}/input-file.md
    ${DOCDIR}/lexmod.md
    ${DOCDIR}/geometry-picture.md
    ${DOCDIR}/examples/head.cfg
    ${DOCDIR}/examples/typical.cfg
    ${DOCDIR}/examples/lexmod-tokens/tokens.c
    ${DATAROOTDIR}/vim/vimfiles/syntax/lumenprep.vim
    ${DATAROOTDIR}/vim/vimfiles/ftdetect/lumenprep.vim)
  if(NOT EXISTS ${prefix}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# Every relative link of the installed documents leads to an installed file;
# a companion's manual page only where the companion was built.
file(GLOB installed_docs ${prefix}/${DOCDIR}/*.md)
foreach(doc IN LISTS installed_docs)
  file(READ ${doc} text)
  # A marker for "](", whose bracket would hold a CMake list together.
  string(REPLACE "](" "<link>" text "${text}")
  string(REGEX MATCHALL "<link>[^)#:]+" links "${text}")
  foreach(link IN LISTS links)
    string(REPLACE "<link>" "" target "${link}")
    if(target MATCHES "/man1/([^/]+)\\.1$")
      if(NOT EXISTS ${prefix}/${BINDIR}/${CMAKE_MATCH_1})
        continue()
      endif()
    endif()
    if(NOT EXISTS ${prefix}/${DOCDIR}/${target})
      message(FATAL_ERROR "the installed ${doc} links to ${target}, which is not there")
    endif()
  endforeach()
endforeach()

execute_process(COMMAND ${prefix}/${BINDIR}/lumenprep RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "^SYNTAX: .*lumenprep \\[-o file\\]\n$")
  message(FATAL_ERROR "the installed program printed (status ${status}): ${out}")
endif()

run("configuring the consumer" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer
  -G ${GENERATOR} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_C_FLAGS=${C_FLAGS} -DCMAKE_EXE_LINKER_FLAGS=${C_FLAGS})
run("building the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)

expect_tokens(file sample.cfg)
expect_tokens(memory -e "seed 5, SEG \"a b\"")
