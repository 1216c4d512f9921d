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

# The folder of an installation that holds the plug-in beside the programs that load it from
# their own folder (the standalone application and the AAX adapter).
include(GNUInstallDirs)
set(VORNIX_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/Vornix2")

# For a target that loads the plug-in library from its own folder: the build tree keeps a copy
# of Vornix2.so beside it, refreshed whenever the plug-in is rebuilt, and the install component
# of the target puts the plug-in beside it too, so that the component works on its own.
function(vornix_plugin_beside target component)
  set(copy "${CMAKE_CURRENT_BINARY_DIR}/Vornix2.so")
  add_custom_command(OUTPUT "${copy}"
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:Vornix2>" "${copy}"
    DEPENDS Vornix2
    COMMENT "Placing Vornix2.so beside ${target}")
  add_custom_target(${target}Plugin ALL DEPENDS "${copy}")
  add_dependencies(${target} ${target}Plugin)
  install(FILES "$<TARGET_FILE:Vornix2>" DESTINATION "${VORNIX_INSTALL_DIR}" COMPONENT ${component})
endfunction()
