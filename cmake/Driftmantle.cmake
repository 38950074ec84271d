# Build conventions shared by every folder.

# Adds every immediate subfolder of `dir` that has a CMakeLists.txt, in name order.
function(dm_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# With DM_UNITY the targets of tests/ and platform/ compile their sources in batches, and with
# DM_UNITY_SRC those of src/ too: each batch is one translation unit, so names at file scope (also
# in unnamed namespaces) must differ between the files of one target.
function(dm_unity target)
  if(NOT DM_UNITY)
    return()
  endif()
  file(RELATIVE_PATH where "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT where MATCHES "^(tests|platform)(/|$)" AND NOT (DM_UNITY_SRC AND where MATCHES "^src(/|$)"))
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes the batched files for headers and warns about their unnamed namespaces.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# dm_library(<target> [DEPS libs...] [PRIVATE_DEPS libs...])
# One static library from the .cpp files of the calling folder. Headers are included
# as "runtime/CLock.h" (src/ on the path) or "platform/sys/Tick.h" (the root on the path).
function(dm_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  dm_unity(${name})
endfunction()

# dm_test(<target> [WAITS] [DEPS libs...] [ENVIRONMENT NAME=value...])
# One GoogleTest program from the .cpp files of the calling folder. Each test suite is a CTest
# test, run in a process of its own (a process per test costs more to start and end under the
# sanitizers than most tests take to run); a failure's output names its test within the suite.
# WAITS marks a program whose tests mostly wait on the real clock (the whole program playing
# against the test world): each of its tests is a CTest test of its own, labelled "waits", that
# takes a waiting place rather than a core where CTest shares them out (scripts/test), so they run
# beside the others.
# Tests run in the build folder of their test directory, with the environment given.
# DM_TEST_CXX_FLAGS are added to the compile of the program's own sources (after the build type's).
set(DM_TEST_CXX_FLAGS "" CACHE STRING "Options added to the compile of the test programs' own sources")
function(dm_test name)
  cmake_parse_arguments(A "WAITS" "" "DEPS;ENVIRONMENT" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${srcs})
  separate_arguments(flags UNIX_COMMAND "${DM_TEST_CXX_FLAGS}")
  target_compile_options(${name} PRIVATE ${flags})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest_main GTest::gmock Threads::Threads)
  dm_unity(${name})
  if(A_WAITS)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300 LABELS waits RESOURCE_GROUPS waiting:1 ENVIRONMENT "${A_ENVIRONMENT}")
    return()
  endif()
  # Suites are listed when CTest runs, as gtest_discover_tests lists tests (cmake/DiscoverSuites.cmake).
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  file(GENERATE OUTPUT "${include}" CONTENT
"set(DM_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(DM_INCLUDER [==[${include}]==])
set(DM_SUITES [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(DM_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(DM_ENVIRONMENT [==[${A_ENVIRONMENT}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/DiscoverSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()

# dm_takes_a_core(<test>...): the tests keep a core busy while they run (see dm_test's WAITS).
function(dm_takes_a_core)
  set_tests_properties(${ARGN} PROPERTIES RESOURCE_GROUPS "cores:1")
endfunction()

# dm_link_whole(<target> <library>)
# Links every object of the static library into the target, also those nothing names (templates
# and other tables that register themselves when the program starts). The library is linked as
# usual too, so it may also come in through other libraries.
function(dm_link_whole target library)
  target_link_libraries(${target} PRIVATE ${library})
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:${library}>" "LINKER:--no-whole-archive")
endfunction()

# Checks on every build that only platform/ includes SDL, FreeType, socket and POSIX headers, that
# platform/ never includes src/ and that each folder of src/ includes only the floors below it
# (cmake/CheckLayering.cmake); a slip fails the build.
function(dm_check_layering)
  file(GLOB_RECURSE layered CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/src/*.h" "${PROJECT_SOURCE_DIR}/src/*.cpp"
       "${PROJECT_SOURCE_DIR}/platform/*.h" "${PROJECT_SOURCE_DIR}/platform/*.cpp")
  set(stamp "${CMAKE_BINARY_DIR}/layering.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DROOT=${PROJECT_SOURCE_DIR}" -P "${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${layered} "${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake"
    COMMENT "Checking the layering of src/ and platform/"
    VERBATIM)
  add_custom_target(dm_layering ALL DEPENDS "${stamp}")
endfunction()

# dm_fuzz(<name> SOURCES files... [DEPS libs...] [INSTRUMENTED libs...] RUNS <count>)
# A fuzz target: the sources define what tests/support/fuzz/FuzzTarget.h declares. Builds
# <name>_fuzz_driver, which CTest runs on <count> inputs drawn from a fresh seed, and with
# DM_FUZZ=ON under clang <name>_fuzzer, the libFuzzer program, which takes its coverage from the
# target and the instrumented libraries.
option(DM_FUZZ "Build the libFuzzer programs (clang only)" OFF)
if(DM_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # The instrumented libraries call the coverage hooks, so every program that links them needs
  # the runtime that defines them, not only the fuzzers.
  add_link_options(-fsanitize=fuzzer-no-link)
endif()
function(dm_fuzz name)
  cmake_parse_arguments(A "" "RUNS" "SOURCES;DEPS;INSTRUMENTED" ${ARGN})
  set(support "${PROJECT_SOURCE_DIR}/tests/support/fuzz")
  add_library(${name}_fuzz_target STATIC ${A_SOURCES})
  target_include_directories(${name}_fuzz_target
    PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}" "${support}")
  target_link_libraries(${name}_fuzz_target PUBLIC ${A_DEPS})
  add_executable(${name}_fuzz_driver "${support}/DriverMain.cpp")
  target_link_libraries(${name}_fuzz_driver PRIVATE ${name}_fuzz_target)
  add_test(NAME ${name}_fuzz COMMAND ${name}_fuzz_driver ${A_RUNS})
  dm_takes_a_core(${name}_fuzz)
  if(DM_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    foreach(target ${name}_fuzz_target ${A_INSTRUMENTED})
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
    add_executable(${name}_fuzzer "${support}/LibFuzzerMain.cpp")
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name}_fuzzer PRIVATE ${name}_fuzz_target)
  endif()
endfunction()
