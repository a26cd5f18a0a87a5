# Helpers shared by every library folder.

# qz_library(NAME [STATIC | INTERFACE] SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# A shared library whose public headers live in <folder>/include. INTERFACE
# makes a header-only one: record layouts that two libraries share.
function(qz_library name)
  cmake_parse_arguments(ARG "STATIC;INTERFACE" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_DEPS})
    return()
  endif()
  if(ARG_STATIC)
    add_library(${name} STATIC ${ARG_SOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# qz_tests(NAME SOURCES ... DEPS ... [QT])
# One GoogleTest executable per library; QT gives it a main that runs a
# QCoreApplication (or a QApplication on the offscreen platform with WIDGETS).
function(qz_tests name)
  if(NOT QZ_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT;WIDGETS" "" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} QzTestMainWidgets GTest::gmock)
  elseif(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} QzTestMainCore GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE
    QZ_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  # Test names come from the suites' name generators alone: a parameter's
  # printed bytes would change the name from run to run.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    TEST_LIST ${name}_TESTS)
  # Each test makes its scratch and grab folders under the build tree's
  # test-tmp, not in the shared /tmp. The discovery splits a PROPERTIES list
  # on every semicolon, so the environment is set once the tests are known.
  set(scratch ${CMAKE_BINARY_DIR}/test-tmp)
  file(MAKE_DIRECTORY ${scratch})
  set(environment QT_QPA_PLATFORM=offscreen TMPDIR=${scratch} ${ARG_ENV})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${script} "set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# qz_exports_test(LIBRARY CLASS ...)
# The library's dynamic symbol table holds the members of every class named.
function(qz_exports_test library)
  if(NOT QZ_BUILD_TESTS)
    return()
  endif()
  add_test(NAME ${library}_exports
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-exports $<TARGET_FILE:${library}> ${ARGN})
endfunction()
