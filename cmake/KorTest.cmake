# kor_add_test(NAME src... [LIBS lib...])
# Builds one GoogleTest executable and registers its cases with CTest. The source tree's root
# is compiled in as KOR_SOURCE_DIR and the build tree's root as KOR_BINARY_DIR, so that
# fixtures and the built programs can be found.
function(kor_add_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KOR_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()
