# Installation: the programs and their manual pages, the documentation with the
# examples, the Vim syntax, file type detection and compiler files, and the scanner object lexmod as lexmod.o and
# liblexmod.a with its header and a CMake package (find_package(lexmod) gives
# lexmod::lexmod).  Paths follow GNUInstallDirs, so P/bin, P/lib, P/include,
# P/share/man/man1 and P/share/doc/lumenprep under `cmake --install --prefix P`.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(LEXMOD_OBJECT ${CMAKE_BINARY_DIR}/lexmod.o)
set(LEXMOD_ARCHIVE ${CMAKE_BINARY_DIR}/liblexmod.a)
# The custom target of the scanner's build that makes build/lexmod.o.
set(LEXMOD_OBJECT_TARGET lexmod_object)

# A fresh archive each time: `ar q` would append to a stale one.
add_custom_command(OUTPUT ${LEXMOD_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${LEXMOD_ARCHIVE}
  COMMAND ${CMAKE_AR} qc ${LEXMOD_ARCHIVE} ${LEXMOD_OBJECT}
  COMMAND ${CMAKE_RANLIB} ${LEXMOD_ARCHIVE}
  DEPENDS ${LEXMOD_OBJECT}
  COMMENT "Archiving lexmod.o as liblexmod.a"
  VERBATIM)
add_custom_target(lexmod_archive ALL DEPENDS ${LEXMOD_ARCHIVE})
add_dependencies(lexmod_archive ${LEXMOD_OBJECT_TARGET})

install(TARGETS lumenprep lumenview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/lumenprep.1 ${PROJECT_SOURCE_DIR}/docs/lumenview.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET lumencheck)
  install(TARGETS lumencheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/lumencheck.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# The formatter and the language server, where the whole reading core is built.
if(TARGET lumenfmt)
  install(TARGETS lumenfmt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/lumenfmt.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET lumenls)
  install(TARGETS lumenls RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/lumenls.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/docs/diagnostics.schema.json ${PROJECT_SOURCE_DIR}/docs/effective-record.schema.json
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/typical.svg ${PROJECT_SOURCE_DIR}/docs/web-page.png DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ ${PROJECT_SOURCE_DIR}/docs/examples/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/docs/vim/lumenprep.vim
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/vim/vimfiles/syntax)
install(FILES ${PROJECT_SOURCE_DIR}/docs/vim/ftdetect/lumenprep.vim
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/vim/vimfiles/ftdetect)
install(FILES ${PROJECT_SOURCE_DIR}/docs/vim/compiler/lumencheck.vim
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/vim/vimfiles/compiler)

# The Markdown documents go in with their relative links rewritten to where
# the linked files are installed (cmake/install_docs.cmake). The places below
# say where each file of the source tree is installed, first match first;
# keep them in step with the install() calls above.
set(doc_files README.md docs/language.md docs/input-file.md docs/lexmod.md docs/geometry-picture.md
  docs/lumencheck.md docs/effective-record.md docs/architecture.md docs/testing.md docs/reading-core.md docs/web.md
  docs/editors.md
  docs/python.md)
set(doc_places
  [[^docs/examples(/.*|)$]] "${CMAKE_INSTALL_DOCDIR}/examples\\1"
  [[^docs/vim/compiler/(.*)$]] "${CMAKE_INSTALL_DATAROOTDIR}/vim/vimfiles/compiler/\\1"
  [[^docs/vim/ftdetect/(.*)$]] "${CMAKE_INSTALL_DATAROOTDIR}/vim/vimfiles/ftdetect/\\1"
  [[^docs/vim/(.*)$]] "${CMAKE_INSTALL_DATAROOTDIR}/vim/vimfiles/syntax/\\1"
  [[^docs/([^/]*\.1)$]] "${CMAKE_INSTALL_MANDIR}/man1/\\1"
  [[^docs/(.*)$]] "${CMAKE_INSTALL_DOCDIR}/\\1"
  [[^examples(/.*|)$]] "${CMAKE_INSTALL_DOCDIR}/examples\\1"
  [[^README\.md$]] "${CMAKE_INSTALL_DOCDIR}/README.md")
file(WRITE ${CMAKE_BINARY_DIR}/install_docs_args.cmake
  "set(DOC_SOURCE_DIR [==[${PROJECT_SOURCE_DIR}]==])\n"
  "set(DOC_FILES [==[${doc_files}]==])\n"
  "set(DOC_PLACES [==[${doc_places}]==])\n")
install(CODE "include([==[${CMAKE_BINARY_DIR}/install_docs_args.cmake]==])
include([==[${CMAKE_CURRENT_LIST_DIR}/install_docs.cmake]==])")

install(FILES ${LEXMOD_OBJECT} ${LEXMOD_ARCHIVE} DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/lang/lexmod.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(LEXMOD_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/lexmod)
set(LEXMOD_LIBDIR ${CMAKE_INSTALL_LIBDIR})
set(LEXMOD_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/lexmodConfig.cmake.in
  ${CMAKE_BINARY_DIR}/lexmodConfig.cmake
  INSTALL_DESTINATION ${LEXMOD_PACKAGE_DIR}
  PATH_VARS LEXMOD_LIBDIR LEXMOD_INCLUDEDIR)
# Before 1.0 a minor release may change the interface.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/lexmodConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/lexmodConfig.cmake ${CMAKE_BINARY_DIR}/lexmodConfigVersion.cmake
  DESTINATION ${LEXMOD_PACKAGE_DIR})
