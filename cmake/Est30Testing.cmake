# est30_add_test(NAME name SOURCES ... LIBS ... [LABELS unit|gui|slow] [TIMEOUT s])
# Registers every GoogleTest case with CTest; GUI tests run on the offscreen platform.
function(est30_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  if(EST30_QUICK_BUILD)
    target_compile_options(${T_NAME} PRIVATE -O1)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE EST30_SOURCE_DIR="${CMAKE_SOURCE_DIR}" EST30_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # ./test also points XDG_CONFIG_HOME at the build folder, so tests never
  # touch the developer's own settings.
  set(env "QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${T_NAME}."
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}"
    DISCOVERY_TIMEOUT 60)
endfunction()
