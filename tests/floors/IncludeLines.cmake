# Fails naming every include line of the project's sources below ROOT (tests and their helpers
# included) that breaks one of these rules, with the rule:
#   - an include path that climbs with "../", wherever in it, climbs out of its folder;
#   - the VST 2 headers under pluginterfaces/vst2.x are JUCE's hosting code's: ours come from
#     our own layer (platform/vst2), over fst;
#   - a test file includes from no other test folder than its own, with quotes or angle
#     brackets: what several test programs share lives in tests/support;
#   - a test file names a shared helper by its path below tests/ (support/WaitUntil.h), as
#     every test program does, not by its bare name.
set(offenders "")
# Adds each line of the file that matches the pattern to the offenders, with the file's name
# and the rule it breaks.
function(name_offending_lines source pattern rule)
  file(STRINGS "${source}" lines REGEX "${pattern}")
  foreach(line IN LISTS lines)
    set(offenders "${offenders}\n  ${source}: ${line}  (${rule})")
  endforeach()
  set(offenders "${offenders}" PARENT_SCOPE)
endfunction()
set(include "^[ \t]*#[ \t]*include[ \t]*[\"<]")
file(GLOB folders LIST_DIRECTORIES true "${ROOT}/*")
foreach(folder IN LISTS folders)
  get_filename_component(name "${folder}" NAME)
  if(NOT IS_DIRECTORY "${folder}" OR name MATCHES "^(build|\\..*)$")
    continue()
  endif()
  file(GLOB_RECURSE sources "${folder}/*.h" "${folder}/*.cpp" "${folder}/*.in")
  foreach(source IN LISTS sources)
    name_offending_lines("${source}" "${include}([^\">]*/)?\\.\\./" "climbs out of its folder")
    name_offending_lines("${source}" "${include}pluginterfaces/vst2\\.x/" "a VST 2 header of JUCE's hosting: take platform/vst2's")
  endforeach()
endforeach()
file(GLOB test_folders LIST_DIRECTORIES true RELATIVE "${ROOT}/tests" "${ROOT}/tests/*")
file(GLOB_RECURSE test_sources "${ROOT}/tests/*.h" "${ROOT}/tests/*.cpp")
foreach(folder IN LISTS test_folders)
  if(NOT IS_DIRECTORY "${ROOT}/tests/${folder}" OR folder STREQUAL "support")
    continue()
  endif()
  foreach(source IN LISTS test_sources)
    if(source MATCHES "^${ROOT}/tests/${folder}/")
      continue()
    endif()
    name_offending_lines("${source}" "${include}${folder}/" "reaches into the test folder ${folder}")
  endforeach()
endforeach()
file(GLOB helpers RELATIVE "${ROOT}/tests/support" "${ROOT}/tests/support/*.h")
if(helpers)
  string(REPLACE "." "\\." helpers "${helpers}")
  string(REPLACE ";" "|" helpers "${helpers}")
  foreach(source IN LISTS test_sources)
    if(NOT source MATCHES "^${ROOT}/tests/support/")
      name_offending_lines("${source}" "${include}(${helpers})[\">]" "a shared helper by its bare name: name it support/...")
    endif()
  endforeach()
endif()
if(offenders)
  message(FATAL_ERROR "include lines that break the floors:${offenders}")
endif()
message(STATUS "every include line keeps to the floors")
