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
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}")
endfunction()
