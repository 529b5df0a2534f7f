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
if(TIVOKA_TESTING_BUILD)
  add_compile_definitions(TIVOKA_TESTING_BUILD=1)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

function(tivoka_optional_subdirectory dir)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
  endif()
endfunction()

# tivoka_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l1 l2])
# One binary per target; each GoogleTest case becomes a CTest test.
function(tivoka_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT 120)
endfunction()
