# The one version of the programs comes from project(); the commit is asked of git once, when the
# build tree is configured. Both reach the code through the generated ardeno_version.h.
find_package(Git QUIET)
set(ARDENO_COMMIT "unknown")
string(TIMESTAMP ARDENO_COMMIT_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_status ERROR_QUIET)
  if(git_status EQUAL 0 AND described)
    set(ARDENO_COMMIT "${described}")
    # The package's change log is dated by the commit, so that two builds of it are alike.
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%aD
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE ARDENO_COMMIT_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/ardeno_version.h.in
               ${CMAKE_BINARY_DIR}/generated/ardeno_version.h @ONLY)
add_library(ardeno_version INTERFACE)
target_include_directories(ardeno_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
