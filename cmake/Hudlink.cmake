# Build rules shared by every folder of the project.

set(HUDLINK_CACHE "$ENV{HUDLINK_CACHE}" CACHE PATH "Cache folder of scripts/setup.sh")
set(HUDLINK_WINE_RUN "${CMAKE_SOURCE_DIR}/scripts/wine-run.sh")
set(CMAKE_CROSSCOMPILING_EMULATOR "${HUDLINK_WINE_RUN}")

add_library(hudlink_options INTERFACE)
target_compile_options(hudlink_options INTERFACE -Wall -Wextra)
target_compile_definitions(hudlink_options INTERFACE
  NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00 WINVER=0x0A00)
target_include_directories(hudlink_options INTERFACE ${CMAKE_SOURCE_DIR})
# Boost and GSL through folders holding only their symlinks: /usr/include itself would put
# glibc's headers ahead of mingw's.
target_include_directories(hudlink_options SYSTEM INTERFACE
  ${HUDLINK_CACHE}/include-boost ${HUDLINK_CACHE}/include-gsl)

# Adds each named folder (relative to the current one) that has a CMakeLists.txt; with no names,
# every direct subfolder that has one. Lets each folder own its build file.
function(hudlink_add_subdirectories)
  set(dirs ${ARGN})
  if(NOT dirs)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    set(dirs ${children})
  endif()
  foreach(dir IN LISTS dirs)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# A static library made of every source file of the current folder (not its subfolders).
#   hudlink_add_library(NAME <target> [LIBS <targets...>])
function(hudlink_add_library)
  cmake_parse_arguments(arg "" "NAME" "LIBS;SOURCES" ${ARGN})
  if(NOT arg_SOURCES)
    file(GLOB arg_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${arg_NAME} STATIC ${arg_SOURCES})
  target_link_libraries(${arg_NAME} PUBLIC hudlink_options ${arg_LIBS})
endfunction()

# A Windows test program run under Wine through CTest; one CTest entry per program.
#   hudlink_add_test(NAME <target> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>]
#                    [LABELS <labels...>] [RESOURCE_LOCK <names...>] [NO_GTEST_MAIN])
# RESOURCE_LOCK desktop: the test needs the foreground window, the keyboard or the mouse of the
# one shared display, so no two such tests run at once.
function(hudlink_add_test)
  cmake_parse_arguments(arg "NO_GTEST_MAIN" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
  add_executable(${arg_NAME} ${arg_SOURCES})
  target_link_libraries(${arg_NAME} PRIVATE hudlink_options ${arg_LIBS} GTest::gmock)
  if(NOT arg_NO_GTEST_MAIN)
    target_link_libraries(${arg_NAME} PRIVATE GTest::gtest_main)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${arg_NAME} --gtest_brief=1)
  set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT} LABELS "${arg_LABELS}")
  if(arg_RESOURCE_LOCK)
    set_tests_properties(${arg_NAME} PROPERTIES RESOURCE_LOCK "${arg_RESOURCE_LOCK}")
  endif()
endfunction()

# A Windows program that is not a test (sample host, benchmark, build-time tool).
function(hudlink_add_program)
  cmake_parse_arguments(arg "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${arg_NAME} ${arg_SOURCES})
  target_link_libraries(${arg_NAME} PRIVATE hudlink_options ${arg_LIBS})
endfunction()
