# The build text shown in the window caption and the About box: the version
# plus the git description when the sources come from a repository.
find_package(Git QUIET)
set(CORVANE_BUILD "${PROJECT_VERSION}")
if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" describe --always --dirty
                  WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                  OUTPUT_VARIABLE _corvane_git OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE _corvane_git_rc)
  if(_corvane_git_rc EQUAL 0 AND _corvane_git)
    set(CORVANE_BUILD "${PROJECT_VERSION}.${_corvane_git}")
  endif()
endif()
configure_file("${PROJECT_SOURCE_DIR}/cmake/version.h.in"
               "${PROJECT_BINARY_DIR}/generated/corvane_version.h" @ONLY)
