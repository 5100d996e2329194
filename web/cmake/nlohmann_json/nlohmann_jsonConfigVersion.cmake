# The version of the host's nlohmann-json, which nlohmann_jsonConfig.cmake
# beside this copies: unsuitable where Debian's package is not installed.
set(_lumenprep_json_version ${NLOHMANN_JSON_HOST_CMAKE_DIR})
if(NOT _lumenprep_json_version)
  set(_lumenprep_json_version /usr/share/cmake/nlohmann_json)
endif()
if(EXISTS ${_lumenprep_json_version}/nlohmann_jsonConfigVersion.cmake)
  include(${_lumenprep_json_version}/nlohmann_jsonConfigVersion.cmake)
else()
  set(PACKAGE_VERSION "none")
  set(PACKAGE_VERSION_UNSUITABLE TRUE)
endif()
