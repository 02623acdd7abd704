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

# Adds each named folder (relative to the current one), which must have a CMakeLists.txt; with no
# names, every direct subfolder that has one. Lets each folder own its build file.
function(hudlink_add_subdirectories)
  set(dirs ${ARGN})
  if(NOT dirs)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
        list(APPEND dirs ${child})
      endif()
    endforeach()
  endif()
  foreach(dir IN LISTS dirs)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "hudlink_add_subdirectories: ${CMAKE_CURRENT_SOURCE_DIR}/${dir} has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# Every source file of the current folder (not its subfolders); fails when there is none.
function(hudlink_folder_sources out)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: no *.cpp to build")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# A static library made of every source file of the current folder (not its subfolders), or of the
# files named; a subfolder adds its own with hudlink_add_sources.
#   hudlink_add_library(NAME <target> [LIBS <targets...>] [SOURCES <files...>])
function(hudlink_add_library)
  cmake_parse_arguments(arg "" "NAME" "LIBS;SOURCES" ${ARGN})
  if(NOT arg_SOURCES)
    hudlink_folder_sources(arg_SOURCES)
  endif()
  add_library(${arg_NAME} STATIC ${arg_SOURCES})
  target_link_libraries(${arg_NAME} PUBLIC hudlink_options ${arg_LIBS})
endfunction()

# Adds every source file of the current folder to a library made in a folder above it: for a
# subsystem whose folders depend on each other both ways (a factory and the classes it makes).
#   hudlink_add_sources(TARGET <target>)
function(hudlink_add_sources)
  cmake_parse_arguments(arg "" "TARGET" "" ${ARGN})
  hudlink_folder_sources(sources)
  target_sources(${arg_TARGET} PRIVATE ${sources})
endfunction()

include(GoogleTest)

# A Windows test program run under Wine through CTest, each of its GoogleTest cases a CTest test of
# its own, named <target>.<Suite>.<Case>, so that a failure names its case and `ctest -R` runs one.
#   hudlink_add_test(NAME <target> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>]
#                    [LABELS <labels...>] [RESOURCE_LOCK <names...>] [NO_GTEST_MAIN])
# TIMEOUT, LABELS and RESOURCE_LOCK apply to every case. RESOURCE_LOCK desktop: the test needs the
# foreground window, the keyboard or the mouse of the one shared display; such a case runs alone,
# since any other test's window can take the activation or appear under the pointer. A test named <target> checks that the program starts and lists its cases; properties
# set on it (ENVIRONMENT, FIXTURES_REQUIRED, ...) are given to every case too.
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
  add_test(NAME ${arg_NAME} COMMAND ${arg_NAME} --gtest_list_tests)
  set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT} LABELS "${arg_LABELS}")
  if(arg_RESOURCE_LOCK)
    set_tests_properties(${arg_NAME} PROPERTIES RESOURCE_LOCK "${arg_RESOURCE_LOCK}")
  endif()
  if("desktop" IN_LIST arg_RESOURCE_LOCK)
    set_tests_properties(${arg_NAME} PROPERTIES RUN_SERIAL TRUE)
  endif()
  # The cases are registered once the folder's build file has set whatever else it sets.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL hudlink_discover_cases [[${arg_NAME}]])")
endfunction()

# The properties of a program's own test that its cases take over.
set(HUDLINK_CASE_PROPERTIES TIMEOUT LABELS RESOURCE_LOCK ENVIRONMENT FIXTURES_REQUIRED RUN_SERIAL PROCESSORS
  WILL_FAIL SKIP_RETURN_CODE)

function(hudlink_discover_cases name)
  set(properties)
  foreach(property IN LISTS HUDLINK_CASE_PROPERTIES)
    get_test_property(${name} ${property} value)
    if(NOT value STREQUAL "NOTFOUND" AND NOT value STREQUAL "")
      list(APPEND properties ${property} "${value}")
    endif()
  endforeach()
  # Listed under Wine right after the link; scripts/test.sh starts the Wine session before the build.
  gtest_discover_tests(${name}
    TEST_PREFIX ${name}.
    EXTRA_ARGS --gtest_brief=1
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES ${properties})
endfunction()

# A Windows program that is not a test (sample host, benchmark, build-time tool).
function(hudlink_add_program)
  cmake_parse_arguments(arg "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${arg_NAME} ${arg_SOURCES})
  target_link_libraries(${arg_NAME} PRIVATE hudlink_options ${arg_LIBS})
endfunction()

# Fails the configure step when a source file under one of the project's folders belongs to no
# target: a folder without a CMakeLists.txt, or one its parent does not add, would be left out
# of the build without a word.
function(hudlink_check_every_source_is_built)
  set(built)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        if(NOT source MATCHES "^\\$<")
          get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
          list(APPEND built ${source})
        endif()
      endforeach()
    endforeach()
  endwhile()

  file(GLOB tops LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/*)
  set(unbuilt)
  foreach(top IN LISTS tops)
    if(NOT EXISTS ${top}/CMakeLists.txt OR top STREQUAL CMAKE_BINARY_DIR)
      continue()
    endif()
    file(GLOB_RECURSE sources ${top}/*.cpp ${top}/*.c)
    foreach(source IN LISTS sources)
      if(NOT source IN_LIST built AND NOT source MATCHES "^${CMAKE_BINARY_DIR}/")
        list(APPEND unbuilt ${source})
      endif()
    endforeach()
  endforeach()
  if(unbuilt)
    list(JOIN unbuilt "\n  " text)
    message(FATAL_ERROR "No target builds these source files:\n  ${text}\n"
      "Each folder's CMakeLists.txt builds its own *.cpp (hudlink_add_library, hudlink_add_sources, "
      "hudlink_add_test, hudlink_add_program), and its parent adds it with hudlink_add_subdirectories.")
  endif()
endfunction()
