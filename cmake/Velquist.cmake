# Shared build helpers.

# velq_library(NAME [DEPS ...] [INTERFACE_DEPS ...] [EXCLUDE file.cpp...] [DIRS dir...]): a shared library
# from every .cpp directly in the current folder (or in each of DIRS, for one library over several
# topic folders) but those excluded (a program's own entry). Shared, so that each test program carries only its own code: a test's stand-in for a
# routine still takes the library's place, since the program's definition comes first at load time.
# INTERFACE_DEPS are needed by whoever links the library but not linked into it: that is how two
# libraries that call each other are built, one of them resolving the other's routines at load time.
function(velq_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;INTERFACE_DEPS;EXCLUDE;DIRS" ${ARGN})
  if(ARG_DIRS)
    set(srcs)
    foreach(dir ${ARG_DIRS})
      file(GLOB dir_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
      list(APPEND srcs ${dir_srcs})
    endforeach()
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(srcs)
    add_library(${name} SHARED ${srcs})
    # All in one folder, so that a program's run path names one: the loader looks for each library
    # it needs in every folder of the run path, and in a few machine-specific folders under each, and
    # with the libraries spread over their source folders a program's start made some 300 failed
    # look-ups for files, a millisecond of a program that opens a table and reads it.
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
    set(scope PUBLIC)
  else()
    # A folder whose code is still to come: headers only for now.
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/include)
  if(ARG_DEPS)
    target_link_libraries(${name} ${scope} ${ARG_DEPS})
  endif()
  if(ARG_INTERFACE_DEPS)
    target_link_libraries(${name} INTERFACE ${ARG_INTERFACE_DEPS})
  endif()
endfunction()

# velq_tests(PREFIX [DIR dir] [DEPS ...]): one GoogleTest executable per tests/*.cpp of the current folder
# (or of its subfolder DIR), each registered with CTest.
function(velq_tests prefix)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DIR)
    set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${folder}/tests/*.cpp)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target ${prefix}_${stem})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    # A test that needs a real X screen runs through its Xvfb wrapper (a *_xvfb test, which starts
    # the screen and the window manager first); listed on its own it could only skip.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES TEST_PREFIX "${target}."
                         TEST_FILTER "-*OnARealDisplay:*OnARealScreen.*"
                         PROPERTIES ENVIRONMENT "VELQ_TEST_DATA=${folder}/tests/data")
  endforeach()
endfunction()

include(GoogleTest)
