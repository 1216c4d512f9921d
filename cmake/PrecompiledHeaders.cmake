# Precompiled third-party headers. A file that includes JUCE's modules or GoogleTest parses
# them again for seconds, under the sanitizers more; precompiled, they are parsed once per target.
#
# They are on by default in the sanitizer build only, the one that bounds the test build's time.
# A precompiled header is included ahead of every file of its target, so it would hide a file's
# missing include; the plain builds go on catching that.
if(VORNIX_SANITIZE)
  set(_vornix_pch_default ON)
else()
  set(_vornix_pch_default OFF)
endif()
option(VORNIX_PRECOMPILED_HEADERS "Precompile the third-party headers most files include"
       ${_vornix_pch_default})

# ccache takes the files compiled with a precompiled header once these checks are relaxed: the
# header is a build product, new on every build, and GCC does not write it byte for byte alike.
if(VORNIX_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# Precompiles the given headers (as for target_precompile_headers, e.g. <gtest/gtest.h>) for
# a target. Each target makes its own: GCC takes a precompiled header only where every macro
# defined when it was made is defined alike, and targets define macros of their own (the paths
# of their fixtures and programs).
#
# A file that sets one of JUCE's switches before it includes a module (its X11 declarations, say)
# needs the module parsed under that switch: such a file is compiled without the precompiled
# header. Call this after the target's sources are listed.
function(vornix_precompile_headers target)
  if(NOT VORNIX_PRECOMPILED_HEADERS)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${ARGN})
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  foreach(_source IN LISTS _sources)
    get_filename_component(_path "${_source}" ABSOLUTE BASE_DIR "${_source_dir}")
    if(_path MATCHES "\\.cpp$" AND EXISTS "${_path}")
      file(STRINGS "${_path}" _switches REGEX "^#define JUCE_")
      if(_switches)
        set_source_files_properties("${_path}" TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endif()
  endforeach()
endfunction()
