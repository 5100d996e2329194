# Run by `cmake --install`: installs the Markdown documents with each
# relative link rewritten to where the linked file is installed, so that the
# links of share/doc/lumenprep/README.md and its neighbours resolve there as
# they do in the source tree (docs/language.md becomes language.md,
# docs/lumenprep.1 ../../man/man1/lumenprep.1).
#
# Set by the install code of cmake/install.cmake:
#   DOC_SOURCE_DIR  the source tree
#   DOC_FILES       the documents, relative to it
#   DOC_PLACES      pairs <regex> <replacement>: where a file of the source
#                   tree is installed, relative to the prefix; first match wins

# Where the source file `path` (relative to the source tree) is installed,
# relative to the prefix; empty when it is not installed.
function(installed_place path out)
  set(places ${DOC_PLACES})
  while(places)
    list(POP_FRONT places regex replacement)
    if(path MATCHES "${regex}")
      string(REGEX REPLACE "${regex}" "${replacement}" place "${path}")
      set(${out} "${place}" PARENT_SCOPE)
      return()
    endif()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(doc IN LISTS DOC_FILES)
  installed_place("${doc}" doc_place)
  cmake_path(GET doc PARENT_PATH doc_dir)
  cmake_path(GET doc_place PARENT_PATH doc_place_dir)
  file(READ "${DOC_SOURCE_DIR}/${doc}" text)
  set(out "")
  # Each inline link or image target: ](target) or ](target#anchor).
  while(text MATCHES "\\]\\(([^)#]*)(#[^)]*)?\\)")
    string(FIND "${text}" "${CMAKE_MATCH_0}" at)
    string(LENGTH "${CMAKE_MATCH_0}" length)
    set(target "${CMAKE_MATCH_1}")
    set(anchor "${CMAKE_MATCH_2}")
    string(SUBSTRING "${text}" 0 ${at} before)
    math(EXPR after_at "${at} + ${length}")
    string(SUBSTRING "${text}" ${after_at} -1 text)
    if(target STREQUAL "" OR target MATCHES "^[a-z]+:" OR target MATCHES "^/")
      string(APPEND out "${before}](${target}${anchor})")
      continue()
    endif()
    if(doc_dir STREQUAL "")
      set(linked "${target}")
    else()
      set(linked "${doc_dir}/${target}")
    endif()
    cmake_path(NORMAL_PATH linked)
    string(REGEX REPLACE "/$" "" linked_file "${linked}")
    installed_place("${linked_file}" place)
    if(place STREQUAL "")
      message(FATAL_ERROR "${doc} links to ${target}, which is not installed")
    endif()
    cmake_path(RELATIVE_PATH place BASE_DIRECTORY "${doc_place_dir}" OUTPUT_VARIABLE relative)
    if(target MATCHES "/$")
      string(APPEND relative "/")
    endif()
    string(APPEND out "${before}](${relative}${anchor})")
  endwhile()
  string(APPEND out "${text}")
  message(STATUS "Installing: ${root}/${doc_place}")
  file(WRITE "${root}/${doc_place}" "${out}")
endforeach()
