# Script mode: configures and builds the program alone with other build settings, for tests that
# need a program built differently from the product (another editor host, a trusted test
# certificate). -DSOURCE -DBINARY -DHOST [-DTRUST_CERT] -DGENERATOR -DBUILD_TYPE -DCXX -DC -DWERROR
# [-DSANITIZE]
set(args -S ${SOURCE} -B ${BINARY} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${C}
    -DSCRIBANE_TESTS=OFF -DSCRIBANE_BENCH=OFF -DSCRIBANE_WERROR=${WERROR} "-DSCRIBANE_SANITIZE=${SANITIZE}"
    "-DSCRIBANE_EDITOR_HOST=${HOST}" "-DSCRIBANE_TEST_TRUST_CERT=${TRUST_CERT}")
execute_process(COMMAND ${CMAKE_COMMAND} ${args} RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring the test build in ${BINARY} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target scribane RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the test program in ${BINARY} failed")
endif()
