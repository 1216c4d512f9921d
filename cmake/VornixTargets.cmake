# Settings shared by every target of our own code (not by JUCE, which has its own warnings).
function(vornix_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
endfunction()

# Drops the build's sanitizer options from one target (one that needs another sanitizer, or
# none at all).
function(vornix_without_sanitizers target)
  foreach(_property COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(_options ${target} ${_property})
    if(_options)
      list(FILTER _options EXCLUDE REGEX "sanitize")
      set_property(TARGET ${target} PROPERTY ${_property} ${_options})
    endif()
  endforeach()
endfunction()
