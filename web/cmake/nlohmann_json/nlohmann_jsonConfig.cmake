# nlohmann-json for the WebAssembly build: Debian's headers, copied into the
# build folder so that the host's /usr/include stays out of the compiler's
# search path (its C library's headers are not the WebAssembly one's).
# scripts/build-web and the preset point nlohmann_json_DIR here.
set(_lumenprep_json_host ${NLOHMANN_JSON_HOST_INCLUDE})
if(NOT _lumenprep_json_host)
  set(_lumenprep_json_host /usr/include)
endif()
file(COPY ${_lumenprep_json_host}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/host-headers)
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/host-headers)
endif()
