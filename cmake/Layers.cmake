# One library target per layer. Sources are picked up by glob so that adding a
# file to a layer needs no edit here; CONFIGURE_DEPENDS re-globs on build.
function(rd_layer target)
  cmake_parse_arguments(L "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
    rd_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${L_DEPS})
  endif()
endfunction()

function(rd_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# One test executable per folder under tests/: every *_test.cpp in it.
function(rd_test_folder name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(tests_${name} ${srcs})
  target_link_libraries(tests_${name} PRIVATE ${T_DEPS} rd_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  rd_warnings(tests_${name})
  gtest_discover_tests(tests_${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    # The golden-image helpers find the build folder from the test program itself.
    PROPERTIES ENVIRONMENT "RD_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# One benchmark executable per *_bench.cpp file.
function(rd_bench_folder)
  cmake_parse_arguments(B "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  foreach(src ${srcs})
    get_filename_component(n ${src} NAME_WE)
    add_executable(${n} ${src})
    target_link_libraries(${n} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
    rd_warnings(${n})
  endforeach()
endfunction()

# One fuzzer per *_fuzz.cpp file. With RD_FUZZ (clang) a libFuzzer program;
# otherwise (the test builds, g++) the same target linked with a plain main
# (fuzz/ReplayMain.cpp) as <name>_replay, and a CTest case that feeds it the
# inputs kept beside it: regressions/<name>/ when that folder exists, else
# regressions/ itself when the folder holds only this target.
function(rd_fuzz_folder)
  cmake_parse_arguments(F "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
  list(LENGTH srcs count)
  foreach(src ${srcs})
    get_filename_component(n ${src} NAME_WE)
    if(RD_FUZZ)
      add_executable(${n} ${src})
      target_link_libraries(${n} PRIVATE ${F_DEPS})
      target_link_options(${n} PRIVATE -fsanitize=fuzzer)
      continue()
    endif()
    add_executable(${n}_replay ${src} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    target_link_libraries(${n}_replay PRIVATE ${F_DEPS})
    set(dir "")
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/regressions/${n})
      set(dir ${CMAKE_CURRENT_SOURCE_DIR}/regressions/${n})
    elseif(count EQUAL 1 AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/regressions)
      set(dir ${CMAKE_CURRENT_SOURCE_DIR}/regressions)
    endif()
    # Without kept inputs the case still runs the target once on empty input.
    add_test(NAME fuzz_regressions.${n} COMMAND ${n}_replay ${dir})
    set_tests_properties(fuzz_regressions.${n} PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()
