# Installation: the programs and their manual pages, the documentation with the
# examples, the Vim syntax file, and the scanner object lexmod as lexmod.o and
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
install(FILES
    ${PROJECT_SOURCE_DIR}/README.md
    ${PROJECT_SOURCE_DIR}/docs/language.md
    ${PROJECT_SOURCE_DIR}/docs/input-file.md
    ${PROJECT_SOURCE_DIR}/docs/lexmod.md
    ${PROJECT_SOURCE_DIR}/docs/geometry-picture.md
    ${PROJECT_SOURCE_DIR}/docs/typical.svg
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ ${PROJECT_SOURCE_DIR}/docs/examples/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/docs/vim/lumenprep.vim
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/vim/vimfiles/syntax)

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
