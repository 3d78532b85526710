# Runs one bundled example on a fresh copy of the examples folder and compares (or, with
# TAVRO_REGRESSION_UPDATE=1, stores) its result files.
# cmake -DTOOL=tavro1d -DCOMPARE=tavro_regression_compare -DEXAMPLES=data/Examples
#       -DEXPECTED=tests/regression/expected -DWORK=folder -DNAME=Example -P RunExample.cmake
foreach(var TOOL COMPARE EXAMPLES EXPECTED WORK NAME)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunExample.cmake: ${var} is not set")
  endif()
endforeach()

set(run ${WORK}/${NAME})
file(REMOVE_RECURSE ${run})
file(COPY ${EXAMPLES}/ DESTINATION ${run})

# The random-walk example draws random numbers: a fixed seed makes it repeatable.
execute_process(COMMAND ${TOOL} run --seed 1 ${NAME}.in
  WORKING_DIRECTORY ${run}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tavro1d run ${NAME}.in exited with ${rc}:\n${out}")
endif()

if("$ENV{TAVRO_REGRESSION_UPDATE}" STREQUAL "1")
  execute_process(COMMAND ${COMPARE} --update ${EXPECTED}/${NAME} ${run} ${NAME} RESULT_VARIABLE rc)
else()
  execute_process(COMMAND ${COMPARE} ${EXPECTED}/${NAME} ${run} ${NAME} RESULT_VARIABLE rc)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: the result files differ from the stored ones (see above)")
endif()
file(REMOVE_RECURSE ${run})
