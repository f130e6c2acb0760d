# A record of a run that an assertion ended: the run must have failed (exit
# code 1), and its record must hold the step during which it ended (LAST)
# and none after it (NEVER). Run as
# cmake -DMONKEY=... -DSCRIPT=... -DRECORD=... -DLAST=... -DNEVER=... -P.
file(REMOVE "${RECORD}")
execute_process(COMMAND "${MONKEY}" --replay=${SCRIPT} --record=${RECORD} RESULT_VARIABLE result
                OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 1)
  message(FATAL_ERROR "the run ended with ${result}, not with the assertion's 1")
endif()
file(READ "${RECORD}" recorded)
string(FIND "${recorded}" "${LAST}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the record lacks the last step ${LAST}; it holds:\n${recorded}")
endif()
string(FIND "${recorded}" "${NEVER}" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the record holds ${NEVER}, which the run never played")
endif()
