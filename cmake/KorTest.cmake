# kor_add_test(NAME src... [LIBS lib...] [LABELS label...])
# Builds one GoogleTest executable and registers its cases with CTest. The source tree's root
# is compiled in as KOR_SOURCE_DIR and the build tree's root as KOR_BINARY_DIR, so that
# fixtures and the built programs can be found.
#
# Every case carries the label of its program, taken from the executable's name (lib_*,
# korw_*, vetta_*, editor_* as miro, plotsend_*, review_* and forms_* as vistra), and e2e when its sources run a built
# program (they name KOR_BINARY_DIR), so that `ctest -L miro` or `ctest -L e2e` selects them.
# Parameterised cases are named by their name generators alone (NO_PRETTY_VALUES), without
# the printed parameter.
function(kor_add_test name)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KOR_BINARY_DIR="${PROJECT_BINARY_DIR}")

  set(labels ${T_LABELS})
  foreach(pair "lib_;lib" "korw_;korw" "vetta_;vetta" "editor_;miro" "plotsend_;plotsend"
               "review_;vistra" "forms_;vistra")
    list(GET pair 0 prefix)
    list(GET pair 1 label)
    string(FIND "${name}" "${prefix}" at)
    if(at EQUAL 0)
      list(APPEND labels ${label})
    endif()
  endforeach()
  foreach(src ${T_UNPARSED_ARGUMENTS})
    file(READ ${src} text)
    string(FIND "${text}" "KOR_BINARY_DIR" at)
    if(NOT at EQUAL -1)
      list(APPEND labels e2e)
      break()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES labels)

  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES)
  # The discovered cases are known only when CTest reads the test files: a small script read
  # after the discovery's own gives them their labels (a list, which the discovery's
  # PROPERTIES would split).
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${script}
    "if(DEFINED ${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
