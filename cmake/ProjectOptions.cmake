# Warnings, sanitizers and shared settings for the project's own targets:
#   hc_options       the code of src/, app/ and tools/: the base warnings and the strict ones below
#   hc_test_options  tests/ and bench/: the base warnings and the strict ones that fit test code
# Third-party headers come in through -isystem (imported targets), so none of this reaches them.
add_library(hc_base_options INTERFACE)
target_compile_options(hc_base_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
# In unity builds a header's coroutine frames may hold types of a file's anonymous namespace; g++
# then warns about linkage that cannot matter inside one translation unit.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(hc_base_options INTERFACE -Wno-subobject-linkage)
else()
  # clang 14 with libc++ 13 (the web build) has only <experimental/coroutine>, and warns that it goes.
  target_compile_options(hc_base_options INTERFACE -Wno-deprecated-experimental-coroutine)
endif()
if(HC_WERROR)
  target_compile_options(hc_base_options INTERFACE -Werror)
endif()
if(HC_DEV_LOG)
  target_compile_definitions(hc_base_options INTERFACE HC_DEV_LOG=1)
endif()
target_compile_definitions(hc_base_options INTERFACE GLM_FORCE_XYZW_ONLY=1 GLM_ENABLE_EXPERIMENTAL=1
)

# Warnings that catch faults in test code as well as in the game's.
set(HC_WARNINGS_ALL -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
  -Wimplicit-fallthrough -Wformat=2)
# Only for src/, app/, tools/: tests convert literals and name test-macro parameters freely.
set(HC_WARNINGS_STRICT -Wshadow -Wconversion -Wsign-conversion)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND HC_WARNINGS_ALL -Wlogical-op -Wduplicated-cond -Wduplicated-branches
    # clang's -Wextra-semi also flags the ';' that closes an EM_JS block, so only g++ checks it.
    -Wextra-semi)
  list(APPEND HC_WARNINGS_STRICT -Wmissing-declarations)
endif()
# Left out on purpose: -Wdouble-promotion (game time is double, durations float: the mixed
# arithmetic is meant and would only gain casts), -Wuseless-cast (casts that do nothing on 64-bit
# Linux convert on the 32-bit web build), -Wnull-dereference (needs -O2; the dev build is -O0).

add_library(hc_options INTERFACE)
target_link_libraries(hc_options INTERFACE hc_base_options)
target_compile_options(hc_options INTERFACE ${HC_WARNINGS_ALL} ${HC_WARNINGS_STRICT})
add_library(hc_test_options INTERFACE)
target_link_libraries(hc_test_options INTERFACE hc_base_options)
target_compile_options(hc_test_options INTERFACE ${HC_WARNINGS_ALL})

if(EMSCRIPTEN)
  # Native wasm exceptions: smaller and faster than the JavaScript-based ones; every browser
  # with WebGL2 that we target runs them, and so does Node 18 (Debian bookworm's).
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
endif()

if(HC_SANITIZE)
  set(HC_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${HC_SAN_FLAGS})
  add_link_options(${HC_SAN_FLAGS})
  # The third-party leaks to leave unreported (cmake/lsan.supp), built into every executable (see
  # hc_link_every_executable) so that the tests, the game and the tools use them however they run.
  file(READ "${PROJECT_SOURCE_DIR}/cmake/lsan.supp" HC_LSAN_SUPPRESSIONS)
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS cmake/lsan.supp)
  configure_file(cmake/LeakSuppressions.cpp.in "${PROJECT_BINARY_DIR}/LeakSuppressions.cpp" @ONLY)
  add_library(hc_leak_suppressions OBJECT "${PROJECT_BINARY_DIR}/LeakSuppressions.cpp")
endif()

# Links `library` into every executable defined so far in `dir` and the folders below it.
function(hc_link_every_executable library dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE ${library})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    hc_link_every_executable(${library} "${subdir}")
  endforeach()
endfunction()

# hc_add_library(NAME [FLAT] DIRS... DEPS ...): a static library from every .cpp under the dirs
# (FLAT: only the dirs themselves, not their subfolders;
# NATIVE_ONLY / WEB_ONLY: files, relative to src/, built only for the desktop or only for the web;
# WEB_DEPS / NATIVE_DEPS: dependencies of one build only).
function(hc_add_library name)
  cmake_parse_arguments(ARG "FLAT" "" "DIRS;DEPS;NATIVE_ONLY;WEB_ONLY;NATIVE_DEPS;WEB_DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    if(ARG_FLAT)
      file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    else()
      file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    endif()
    list(APPEND sources ${found})
  endforeach()
  if(EMSCRIPTEN)
    set(other_build ${ARG_NATIVE_ONLY})
    list(APPEND ARG_DEPS ${ARG_WEB_DEPS})
  else()
    set(other_build ${ARG_WEB_ONLY})
    list(APPEND ARG_DEPS ${ARG_NATIVE_DEPS})
  endif()
  foreach(file IN LISTS other_build)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
  if(NOT sources)
    # An empty layer still needs one translation unit.
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "// empty layer\n")
    list(APPEND sources "${stub}")
  endif()
  add_library(${name} STATIC ${sources})
  hc_publish_headers(${name} ${ARG_FLAT} ${ARG_DIRS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE hc_options)
endfunction()

# The include root of library `name`: a tree under the build folder that links each of its folders
# (FLAT: each file of them) at its path below src/. A library and its users see the roots of the
# library and of its dependencies only, never src/ as a whole, so an include of a folder that is not
# a dependency does not compile: the layering holds by construction.
function(hc_publish_headers name flat)
  set(root "${PROJECT_BINARY_DIR}/include/${name}")
  file(REMOVE_RECURSE "${root}")
  foreach(dir IN LISTS ARGN)
    set(from "${PROJECT_SOURCE_DIR}/src/${dir}")
    if(flat)
      file(MAKE_DIRECTORY "${root}/${dir}")
      file(GLOB files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${from}/*.h")
      foreach(file IN LISTS files)
        get_filename_component(file_name "${file}" NAME)
        file(CREATE_LINK "${file}" "${root}/${dir}/${file_name}" COPY_ON_ERROR SYMBOLIC)
      endforeach()
    else()
      get_filename_component(parent "${root}/${dir}" DIRECTORY)
      file(MAKE_DIRECTORY "${parent}")
      file(CREATE_LINK "${from}" "${root}/${dir}" COPY_ON_ERROR SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC "${root}")
endfunction()
