# Every folder's sources are picked up by pattern, so adding a file never means editing a list.
function(ardeno_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One GoogleTest program per test folder; ctest learns each test case by name.
function(ardeno_test_suite name dir)
  ardeno_sources(srcs ${dir})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ARDENO_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    ARDENO_BIN_DIR="${CMAKE_BINARY_DIR}")
  # The sanitizers make the tests that round-trip whole workbooks and logs several times slower.
  if(ARDENO_SANITIZE)
    set(timeout 600)
  else()
    set(timeout 120)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${timeout})
endfunction()

# A library made of every .cpp file in its folder. While a folder has no sources yet the library is
# an interface target, so the tree configures at every stage.
function(ardeno_library name dir)
  ardeno_sources(srcs ${dir})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()
