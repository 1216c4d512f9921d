# JUCE is compiled once into one static, position-independent library that the plug-in,
# the application, the adapter and the tests all link. Linking the juce:: module targets
# into every consumer instead would recompile all of JUCE for each of them.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(VORNIX_JUCE_SYSTEM REQUIRED IMPORTED_TARGET freetype2 libpng libjpeg alsa fontconfig)

# JUCE's VST 2 hosting includes <pluginterfaces/vst2.x/aeffect.h> and aeffectx.h. We serve them
# from fst. fst declares VstSpeakerArrangement::speakers as a flexible array, while JUCE's host
# code writes eight entries into it: use a copy with room for those eight.
set(VORNIX_VST2_INCLUDE "${CMAKE_BINARY_DIR}/vst2-headers")
find_file(VORNIX_FST_HEADER fst.h PATHS /usr/include/pluginterfaces/fst REQUIRED NO_DEFAULT_PATH)
file(READ "${VORNIX_FST_HEADER}" _fst_text)
string(REPLACE "t_fstSpeakerProperties speakers[];" "t_fstSpeakerProperties speakers[8];" _fst_text "${_fst_text}")
file(WRITE "${VORNIX_VST2_INCLUDE}/pluginterfaces/vst2.x/fst.h" "${_fst_text}")
foreach(_hdr aeffect.h aeffectx.h)
  file(WRITE "${VORNIX_VST2_INCLUDE}/pluginterfaces/vst2.x/${_hdr}"
       "#pragma once\n#define FST2VST 1\n#include \"fst.h\"\n")
endforeach()

file(WRITE "${CMAKE_BINARY_DIR}/vornix_juce_unit.cpp" "// JUCE's module sources are added by the juce:: targets.\n")
add_library(vornix_juce STATIC "${CMAKE_BINARY_DIR}/vornix_juce_unit.cpp")
target_link_libraries(vornix_juce PRIVATE
  juce::juce_core juce::juce_events juce::juce_data_structures
  juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra
  juce::juce_audio_basics juce::juce_audio_devices juce::juce_audio_formats
  juce::juce_audio_processors juce::juce_audio_utils)
target_include_directories(vornix_juce PRIVATE "${VORNIX_VST2_INCLUDE}")
# JUCE's and fst's own warnings are not ours to fix.
target_compile_options(vornix_juce PRIVATE -w)
# The sanitizers watch our code; instrumenting JUCE as well would multiply the test build's
# time (its GUI module alone takes over half an hour of one core) for faults that are not ours.
# ThreadSanitizer alone needs JUCE instrumented (scripts/tsan.sh, a build of its own): it
# sees the hand-offs of JUCE's threads and locks only in code it instruments, and would
# report every one of them as a race.
if(NOT VORNIX_SANITIZE MATCHES "thread")
  vornix_without_sanitizers(vornix_juce)
endif()
target_compile_definitions(vornix_juce PRIVATE FST_DONT_DEPRECATE_UNKNOWN=1)
target_compile_definitions(vornix_juce PUBLIC
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0
  JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_USE_MP3AUDIOFORMAT=0
  JUCE_PLUGINHOST_VST=1 JUCE_PLUGINHOST_VST3=0 JUCE_PLUGINHOST_LADSPA=0 JUCE_PLUGINHOST_LV2=0
  JUCE_JACK=1 JUCE_ALSA=1)
set_target_properties(vornix_juce PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
# The VST 2 headers above are JUCE's hosting code's alone: our code takes its VST 2 names from
# our own layer (platform/vst2), and would otherwise see two VST 2 interfaces.
get_filename_component(_vst2_folder "${VORNIX_VST2_INCLUDE}" NAME)
target_include_directories(vornix_juce INTERFACE
  "$<FILTER:$<TARGET_PROPERTY:vornix_juce,INCLUDE_DIRECTORIES>,EXCLUDE,/${_vst2_folder}$>")
target_compile_definitions(vornix_juce INTERFACE
  $<TARGET_PROPERTY:vornix_juce,COMPILE_DEFINITIONS>)
target_link_libraries(vornix_juce INTERFACE
  PkgConfig::VORNIX_JUCE_SYSTEM Threads::Threads ${CMAKE_DL_LIBS})
