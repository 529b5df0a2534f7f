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

# tivoka_header_dir(var name folder...): a folder of the build tree holding,
# at their paths from the source root, links to the named source folders and
# nothing else; var is set to it. On the include path it finds
# "Classes/game/Card.h" for the named folders alone.
function(tivoka_header_dir var name)
  set(dir ${CMAKE_BINARY_DIR}/include/${name})
  foreach(folder ${ARGN})
    get_filename_component(parent ${dir}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${dir}/${folder} SYMBOLIC)
  endforeach()
  set(${var} ${dir} PARENT_SCOPE)
endfunction()

# The include check (scripts/check-includes.sh) as a step of every build,
# before any library compiles: the compiler finds a "../" include beside the
# including file whatever the include path says, so only the check stops one
# that runs up the layers. It reads every file each time (a fraction of a
# second), so it needs no list of its own to miss a new file by.
function(tivoka_include_check)
  add_custom_target(include_check
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-includes.sh -q ${CMAKE_SOURCE_DIR}
    COMMENT "Checking that no include runs up the layers"
    VERBATIM)
endfunction()

# tivoka_export_headers(target folder...): the target's own folders (from the
# source root) on its include path and on that of whatever links it, and no
# one else's, so that an include up the layers fails to compile.
function(tivoka_export_headers target)
  tivoka_header_dir(dir ${target} ${ARGN})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${dir})
  else()
    target_include_directories(${target} PUBLIC ${dir})
  endif()
  if(TARGET include_check)
    add_dependencies(${target} include_check)
  endif()
endfunction()

# tivoka_glob_library(name [SUBDIRS d1 d2] [HEADERS d1 d2] [EXTRA generated.cpp] [DEPS lib1 lib2]):
# a static library of every .cpp/.c in the calling folder (and the named
# subfolders), so parallel work in one folder never edits the same list. It
# exports the headers of the calling folder, or of the folders HEADERS names
# in it where other targets' folders sit beside them.
function(tivoka_glob_library name)
  cmake_parse_arguments(L "" "" "SUBDIRS;HEADERS;EXTRA;DEPS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(d ${L_SUBDIRS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c)
  endforeach()
  file(RELATIVE_PATH here ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(headers ${here})
  if(L_HEADERS)
    list(TRANSFORM L_HEADERS PREPEND ${here}/ OUTPUT_VARIABLE headers)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  list(APPEND sources ${L_EXTRA})
  if(NOT sources)
    # An empty library still lets dependants link against the name.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  else()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  endif()
  tivoka_export_headers(${name} ${headers})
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
