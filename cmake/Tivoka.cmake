# Shared build helpers.

if(TIVOKA_SANITIZE AND TIVOKA_TSAN)
  message(FATAL_ERROR "TIVOKA_SANITIZE and TIVOKA_TSAN are exclusive")
endif()

if(TIVOKA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(TIVOKA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(TIVOKA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TIVOKA_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Coverage for libFuzzer in every library; the fuzz targets link the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(TIVOKA_TESTING_BUILD)
  add_compile_definitions(TIVOKA_TESTING_BUILD=1)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(TIVOKA_WERROR)
  add_compile_options(-Werror)
endif()

function(tivoka_optional_subdirectory dir)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
  endif()
endfunction()

# tivoka_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l1 l2] [TIMEOUT s])
# One binary per target; each GoogleTest case becomes a CTest test. The
# time-out (default 120 s) only fails a hung test.
function(tivoka_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
endfunction()

# tivoka_glob_library(name [SUBDIRS d1 d2] [EXTRA generated.cpp] [DEPS lib1 lib2]):
# a static library of every .cpp/.c in the calling folder (and the named
# subfolders), so parallel work in one folder never edits the same list.
function(tivoka_glob_library name)
  cmake_parse_arguments(L "" "" "SUBDIRS;EXTRA;DEPS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(d ${L_SUBDIRS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  list(APPEND sources ${L_EXTRA})
  if(NOT sources)
    # An empty library still lets dependants link against the name.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()

# tivoka_glob_test(NAME name LIBS ... [LABELS ...]): one test binary from every
# *Test.cpp of the calling folder (and its helpers named *TestSupport.cpp).
function(tivoka_glob_test)
  cmake_parse_arguments(T "" "NAME" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*TestSupport.cpp)
  if(NOT sources)
    return()
  endif()
  tivoka_test(NAME ${T_NAME} SOURCES ${sources} LIBS ${T_LIBS} LABELS ${T_LABELS})
endfunction()
