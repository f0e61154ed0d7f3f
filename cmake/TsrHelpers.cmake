# tsr_glob_sources(VAR DIR...): the .cpp files of the given folders (not recursive).
function(tsr_glob_sources var)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND result ${found})
  endforeach()
  set(${var} ${result} PARENT_SCOPE)
endfunction()

# tsr_glob_sources_recurse(VAR DIR): every .cpp below DIR.
function(tsr_glob_sources_recurse var dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# tsr_test(NAME DIRS LIBS... [SHARDS N]): one test binary from every .cpp below tests/DIR for each
# DIR of the list DIRS, registered with CTest as one entry, or as N entries (tsr_test_shards).
function(tsr_test name dirs)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "SHARDS" "")
  set(srcs)
  foreach(dir ${dirs})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(arg_SHARDS)
    tsr_test_shards(${name} ${arg_SHARDS})
    return()
  endif()
  # One CTest entry per binary: a process per test would spend most of the suite's time
  # starting sanitizer-instrumented processes. Tests run from the top of the build tree (with
  # ccache's base folder, __FILE__ is relative to it); TSR_SOURCE_DIR names the checkout for
  # tests that read committed data files.
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES
                       ENVIRONMENT "TESSARO_RESOURCES=${TSR_RESOURCES_DIR};TSR_SOURCE_DIR=${PROJECT_SOURCE_DIR};${TSR_TEST_ENVIRONMENT}")
endfunction()

# tsr_test_shards(TARGET N): the test binary TARGET as N CTest entries, TARGET.1 to TARGET.N, each
# running a share of its tests (GoogleTest's sharding), side by side: for a binary whose tests
# take more time together than one entry's time limit allows on a busy machine.
function(tsr_test_shards target shards)
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    math(EXPR n "${shard} + 1")
    add_test(NAME ${target}.${n} COMMAND ${target} --gtest_color=no WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${target}.${n} PROPERTIES
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard};TESSARO_RESOURCES=${TSR_RESOURCES_DIR};TSR_SOURCE_DIR=${PROJECT_SOURCE_DIR};${TSR_TEST_ENVIRONMENT}")
  endforeach()
endfunction()

# What every test runs with: kept secrets hashed with few iterations (the hash's cost is a
# setting; a login's worth of them would take seconds), and no session bus, so that secrets go
# to the owner-only store and never into the keyring of the machine running the tests.
set(TSR_TEST_ENVIRONMENT "TESSARO_SECRETS_HASHITERATIONS=1000;DBUS_SESSION_BUS_ADDRESS=")

# tsr_module(NAME DIR): a library (static, or shared with TSR_SHARED_LIBS) of the .cpp files in DIR (an empty one while the
# folder has none yet), with the project root on its include path.
function(tsr_module name dir)
  tsr_glob_sources(srcs ${dir})
  if(NOT srcs)
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    if(NOT EXISTS ${empty})
      file(WRITE ${empty} "namespace { [[maybe_unused]] int tsrEmptyModule = 0; }\n")
    endif()
    set(srcs ${empty})
  endif()
  add_library(${name} ${TSR_LIBRARY_KIND} ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
