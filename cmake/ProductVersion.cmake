# The product's version, shared by the plug-in's about box and the standalone application.
# The build number and the revision are the source tree's at configure time ("unknown" outside
# a git checkout).
set(VORNIX_VERSION_TEXT "2.6.0")
set(VORNIX_VERSION_NUMBER "0x20600")

find_package(Git QUIET)
set(VORNIX_BUILD_NUMBER "unknown")
set(VORNIX_REVISION "unknown")
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-list --count HEAD
                  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE count
                  RESULT_VARIABLE count_result OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=12 HEAD
                  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE revision
                  RESULT_VARIABLE revision_result OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(count_result EQUAL 0 AND count MATCHES "^[0-9]+$")
    set(VORNIX_BUILD_NUMBER "${count}")
  endif()
  if(revision_result EQUAL 0 AND revision MATCHES "^[0-9a-f]+$")
    set(VORNIX_REVISION "${revision}")
  endif()
endif()

set(version_folder "${CMAKE_BINARY_DIR}/generated/version")
configure_file("${CMAKE_CURRENT_LIST_DIR}/ProductVersion.h.in" "${version_folder}/ProductVersion.h" @ONLY)
add_library(vornix_version INTERFACE)
target_include_directories(vornix_version INTERFACE "${version_folder}")
