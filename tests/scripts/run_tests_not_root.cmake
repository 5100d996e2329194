# Runs scripts/run-tests as a user other than root on a machine where no
# package is installed: stand-ins for id and dpkg-query come first on PATH.
# The line it prints must be the README's prerequisites less what building
# the programs needs (cmake g++ make).
# Arguments: -DSCRIPT=... -DREADME=... -DWORK_DIR=...
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/bin)
file(WRITE ${WORK_DIR}/bin/id "#!/bin/sh\necho 1000\n")
file(WRITE ${WORK_DIR}/bin/dpkg-query "#!/bin/sh\nexit 1\n")
file(CHMOD ${WORK_DIR}/bin/id ${WORK_DIR}/bin/dpkg-query PERMISSIONS OWNER_READ OWNER_EXECUTE)

execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK_DIR}/bin:$ENV{PATH}" ${SCRIPT}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(STRINGS ${README} prerequisites REGEX "^    apt-get install ")
string(REPLACE "    apt-get install cmake g++ make " "  apt-get install " line "${prerequisites}")
if(line STREQUAL prerequisites)
  message(FATAL_ERROR "README.md has no prerequisites line beginning with cmake g++ make: ${prerequisites}")
endif()
set(want "The tests need Debian packages that are missing; as root, run:\n${line}\n")
if(NOT status EQUAL 1 OR NOT out STREQUAL "" OR NOT err STREQUAL want)
  message(FATAL_ERROR "status ${status}\nstandard output:\n${out}\nstandard error:\n${err}")
endif()
