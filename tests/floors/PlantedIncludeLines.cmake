# Plants include lines in a tree of its own (TREE, made anew) and runs the include lines' scan
# (SCAN) on it. Fails unless the scan fails naming every planted line that breaks a rule, each
# with its rule, and names none of the lines that keep them.
#
# One row per planted line: the file, the line, and the rule the scan must name ("-" for a
# line it must pass).
set(planted
  engine/Climbing.h            "#include \"./../tests/support/WaitUntil.h\""  "climbs out of its folder"
  engine/Climbing.h            "#include <platform/../engine/SynthEngine.h>"  "climbs out of its folder"
  engine/Climbing.h            "  #  include \"../Leading.h\""                 "climbs out of its folder"
  engine/Climbing.h            "#include \"..\""                               "-"
  engine/Climbing.h            "#include \"./Beside.h\""                       "-"
  engine/Climbing.h            "#include \"twin..dots.h\""                     "-"
  engine/Vst2.cpp              "#include <pluginterfaces/vst2.x/aeffect.h>"    "a VST 2 header of JUCE's hosting"
  tests/engine/Reach.cpp       "#include \"browser/BrowserInstance.h\""       "reaches into the test folder browser"
  tests/engine/Reach.cpp       "#include <browser/BrowserInstance.h>"         "reaches into the test folder browser"
  tests/engine/Reach.cpp       "#include \"WaitUntil.h\""                     "a shared helper by its bare name"
  tests/engine/Reach.cpp       "#include <WaitUntil.h>"                       "a shared helper by its bare name"
  tests/engine/Reach.cpp       "#include \"engine/Own.h\""                    "-"
  tests/engine/Reach.cpp       "#include \"support/WaitUntil.h\""             "-"
  tests/engine/Reach.cpp       "#include \"WaitUntilMore.h\""                 "-"
  tests/support/WaitUntil.h    "#include \"Watchdog.h\""                      "-"
  tests/browser/BrowserInstance.h "#include \"support/WaitUntil.h\""          "-"
)
# The folders and files the rules look at, besides the planted lines.
file(REMOVE_RECURSE "${TREE}")
file(WRITE "${TREE}/tests/support/Watchdog.h" "#pragma once\n")
file(WRITE "${TREE}/tests/engine/Own.h" "#pragma once\n")
file(WRITE "${TREE}/build/Climbing.h" "#include \"../Ignored.h\"\n")
set(rows "${planted}")
while(rows)
  list(POP_FRONT rows file line rule)
  file(APPEND "${TREE}/${file}" "${line}\n")
endwhile()

execute_process(COMMAND ${CMAKE_COMMAND} -D "ROOT=${TREE}" -P "${SCAN}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the scan passed a tree of planted offenders:\n${output}")
endif()
# The scan's report, one offending line to a line.
string(REPLACE "\n" ";" reported "${output}")
set(faults "")
set(rows "${planted}")
while(rows)
  list(POP_FRONT rows file line rule)
  set(named "")
  foreach(report IN LISTS reported)
    string(FIND "${report}" "${TREE}/${file}: ${line}  (" at)
    if(at GREATER_EQUAL 0)
      set(named "${report}")
    endif()
  endforeach()
  if(rule STREQUAL "-" AND named)
    string(APPEND faults "\n  named a line that keeps the rules: ${named}")
  elseif(NOT rule STREQUAL "-" AND NOT named MATCHES "\\(${rule}")
    string(APPEND faults "\n  did not name ${file}: ${line} (${rule})")
  endif()
endwhile()
if(output MATCHES "Ignored\\.h")
  string(APPEND faults "\n  scanned the build folder")
endif()
if(faults)
  message(FATAL_ERROR "the include lines' scan, on planted lines:${faults}\nits report:\n${output}")
endif()
message(STATUS "the scan names every planted offender and nothing else")
