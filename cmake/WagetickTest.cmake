# wagetick_add_test(NAME name LABEL label SOURCES ... LIBS ... [ENV VAR=VALUE ...])
# Builds one GoogleTest executable and registers its tests with ctest under the folder's label.
# Tests run in Beijing time unless ENV sets TZ.
find_package(GTest REQUIRED)
include(GoogleTest)

function(wagetick_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_ENV MATCHES "TZ=")
    list(APPEND T_ENV "TZ=Asia/Shanghai")
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${T_NAME}
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "${T_ENV}"
    DISCOVERY_TIMEOUT 60)
endfunction()
