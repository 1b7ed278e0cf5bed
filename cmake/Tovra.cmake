# Source discovery: areas are folders, so adding a file or an area needs no edit here.
# - Kits/<Kit>/**            -> library TovraKit_<Kit> (a Kits/<Kit>/kit.cmake may add links)
# - Runtime, Platform, EngineShell, Classes, Managed, artifacts -> library tovra_engine
# - any folder named Tests   -> one GoogleTest program <path_with_underscores>Tests, or the
#                               folder's own CMakeLists.txt when it has one
# - folders named PlayerOnly -> left out of the engine library; linked by the player alone

set(TOVRA_ENGINE_ROOTS Runtime Platform EngineShell Classes Managed artifacts)

# A file of source paths (relative to the checkout, one a line) limits the engine and kit
# libraries to those sources: the ThreadSanitizer stage compiles only what its programs link.
set(TOVRA_LINKED_SOURCES "" CACHE FILEPATH "Build the libraries from only the sources listed here")

function(tovra_sources out)
  set(found)
  foreach(root IN LISTS ARGN)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${root}/*.cpp ${CMAKE_SOURCE_DIR}/${root}/*.c)
    list(APPEND found ${files})
  endforeach()
  list(FILTER found EXCLUDE REGEX "/Tests/")
  list(FILTER found EXCLUDE REGEX "/PlayerOnly/")
  set(all ${found})
  if(TOVRA_LINKED_SOURCES)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TOVRA_LINKED_SOURCES})
    file(STRINGS ${TOVRA_LINKED_SOURCES} linked)
    list(TRANSFORM linked PREPEND ${CMAKE_SOURCE_DIR}/)
    set(kept)
    foreach(f IN LISTS found)
      if(f IN_LIST linked)
        list(APPEND kept ${f})
      endif()
    endforeach()
    set(found ${kept})
  endif()
  tovra_batch_sources(found "${all}" ${found})
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The sources of a Tests folder. The ThreadSanitizer stage's source list also names the test
# files it needs (those holding ...Concurrency suites, files without tests and the test files
# defining what those use); other files are left out.
function(tovra_test_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(TOVRA_TSAN AND TOVRA_LINKED_SOURCES)
    file(STRINGS ${TOVRA_LINKED_SOURCES} linked)
    list(TRANSFORM linked PREPEND ${CMAKE_SOURCE_DIR}/)
    set(kept)
    foreach(f IN LISTS srcs)
      if(f IN_LIST linked)
        list(APPEND kept ${f})
      endif()
    endforeach()
    set(srcs ${kept})
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# Batched builds (TOVRA_BATCHES, set by the test command) compile a folder's C++ files together,
# through generated files of about eight includes each: the sanitizer builds spend most of their
# time instrumenting the same inline and template code once per file, and a batch instruments it
# once. A file's batch follows from its name and the number of C++ files its folder holds in the
# whole tree (`all`), so adding a file moves no other, and the ThreadSanitizer stage's shorter
# source lists compile subsets of the same batches. Files of one folder may share a translation
# unit: their file-local names must differ.
function(tovra_batch_sources out all)
  set(sources ${ARGN})
  if(NOT TOVRA_BATCHES)
    set(${out} ${sources} PARENT_SCOPE)
    return()
  endif()
  set(cpp ${all})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  foreach(f IN LISTS cpp)
    get_filename_component(dir ${f} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    if(NOT DEFINED size_${key})
      set(size_${key} 0)
    endif()
    math(EXPR size_${key} "${size_${key}} + 1")
  endforeach()
  set(result)
  set(batches)
  list(SORT sources)
  foreach(f IN LISTS sources)
    if(NOT f MATCHES "\\.cpp$")
      list(APPEND result ${f})
      continue()
    endif()
    get_filename_component(dir ${f} DIRECTORY)
    get_filename_component(name ${f} NAME)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    math(EXPR count "(${size_${key}} + 7) / 8")
    string(MD5 hash ${name})
    string(SUBSTRING ${hash} 0 6 hash)
    math(EXPR index "0x${hash} % ${count}")
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    get_filename_component(relDir ${rel} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${relDir}" label)
    set(batch batch_${label}_${index})
    if(NOT DEFINED includes_${batch})
      list(APPEND batches ${batch})
      set(includes_${batch} "")
    endif()
    # Relative to the include root, so batches read the same in every checkout.
    string(APPEND includes_${batch} "#include \"${rel}\"\n")
  endforeach()
  foreach(batch IN LISTS batches)
    set(file ${CMAKE_BINARY_DIR}/batches/${batch}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${includes_${batch}}")
    list(APPEND result ${file})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A test program's files are batched like the libraries' (their -O0 compile is most of the build's
# time, and a batch parses the engine headers they share once). A test file holding the line
# "// Compiled on its own: <why>" stays out of the batches.
function(tovra_batch_test_sources out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(alone)
  foreach(f IN LISTS all)
    file(STRINGS ${f} marker LIMIT_COUNT 1 REGEX "^// Compiled on its own: ")
    if(marker)
      list(APPEND alone ${f})
    endif()
  endforeach()
  set(batched ${ARGN})
  set(own)
  foreach(f IN LISTS alone)
    list(REMOVE_ITEM all ${f})
    if(f IN_LIST batched)
      list(REMOVE_ITEM batched ${f})
      list(APPEND own ${f})
    endif()
  endforeach()
  tovra_batch_sources(batched "${all}" ${batched})
  set(${out} ${batched} ${own} PARENT_SCOPE)
endfunction()

function(tovra_common target)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC tovra_deps)
endfunction()

function(tovra_add_kits)
  set(kits)
  file(GLOB kit_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/Kits/*)
  foreach(dir IN LISTS kit_dirs)
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    get_filename_component(kit ${dir} NAME)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    # Listed from the folder alone, so a kit keeps its library when a source list leaves it empty.
    set(TOVRA_LINKED_SOURCES_SAVED ${TOVRA_LINKED_SOURCES})
    set(TOVRA_BATCHES_SAVED ${TOVRA_BATCHES})
    set(TOVRA_LINKED_SOURCES "")
    set(TOVRA_BATCHES OFF)
    tovra_sources(all_srcs ${rel})
    set(TOVRA_LINKED_SOURCES ${TOVRA_LINKED_SOURCES_SAVED})
    set(TOVRA_BATCHES ${TOVRA_BATCHES_SAVED})
    if(NOT all_srcs)
      continue()
    endif()
    tovra_sources(srcs ${rel})
    add_library(TovraKit_${kit} STATIC ${srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    tovra_common(TovraKit_${kit})
    if(EXISTS ${dir}/kit.cmake)
      set(KIT_TARGET TovraKit_${kit})
      include(${dir}/kit.cmake)
    endif()
    list(APPEND kits TovraKit_${kit})
  endforeach()
  set(TOVRA_KITS ${kits} PARENT_SCOPE)
endfunction()

function(tovra_add_engine)
  tovra_sources(srcs ${TOVRA_ENGINE_ROOTS})
  # Scanners (.l) and grammars (.y) are generated into the build folder; --noline and the prefix
  # map keep source and build paths out of the output so the compiler cache hits from any
  # checkout. A grammar's header (<stem>.h, found by its name alone) holds the token kinds.
  set(generated ${CMAKE_BINARY_DIR}/generated)
  file(MAKE_DIRECTORY ${generated})
  find_package(FLEX REQUIRED)
  find_package(BISON 3.7 REQUIRED)
  foreach(root IN LISTS TOVRA_ENGINE_ROOTS)
    file(GLOB_RECURSE grammars CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${root}/*.y)
    foreach(grammar IN LISTS grammars)
      get_filename_component(stem ${grammar} NAME_WE)
      bison_target(${stem} ${grammar} ${generated}/${stem}.cpp DEFINES_FILE ${generated}/${stem}.h
                   COMPILE_FLAGS "--no-lines --file-prefix-map=${generated}/= --file-prefix-map=${CMAKE_SOURCE_DIR}/=")
      list(APPEND srcs ${BISON_${stem}_OUTPUTS})
    endforeach()
    file(GLOB_RECURSE scanners CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${root}/*.l)
    foreach(scanner IN LISTS scanners)
      get_filename_component(stem ${scanner} NAME_WE)
      flex_target(${stem} ${scanner} ${generated}/${stem}.cpp COMPILE_FLAGS --noline)
      list(APPEND srcs ${FLEX_${stem}_OUTPUTS})
    endforeach()
  endforeach()
  add_library(tovra_engine STATIC ${srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  tovra_common(tovra_engine)
  target_include_directories(tovra_engine PUBLIC ${generated})
  target_link_libraries(tovra_engine PUBLIC ${TOVRA_KITS})
endfunction()

function(tovra_add_tests)
  set(roots Kits ${TOVRA_ENGINE_ROOTS})
  set(test_dirs)
  foreach(root IN LISTS roots)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${root}/*)
    foreach(e IN LISTS entries)
      if(IS_DIRECTORY ${e} AND e MATCHES "/Tests$")
        list(APPEND test_dirs ${e})
      endif()
    endforeach()
  endforeach()
  foreach(dir IN LISTS test_dirs)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "/Tests$" "" area ${rel})
    string(REPLACE "/" "_" name ${area})
    set(target ${name}Tests)
    if(EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir} ${CMAKE_BINARY_DIR}/tests/${name})
      tovra_compile_as_test_tooling(${dir})
      continue()
    endif()
    tovra_test_sources(srcs ${dir})
    if(NOT srcs)
      continue()
    endif()
    set(test_files ${srcs})
    tovra_batch_test_sources(srcs ${dir} ${srcs})
    add_executable(${target} ${srcs})
    tovra_record_links_if_concurrent(${target} ${test_files})
    if(TOVRA_BATCHES)
      # GCC warns of a fixture in an anonymous namespace as soon as its file is included rather
      # than compiled; in a batch that is every test file.
      target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
    # Kit tests link their kit alone (kits never depend on the engine), so they keep
    # GoogleTest's own main rather than the engine's start-up.
    if(area MATCHES "^Kits/([^/]+)")
      target_link_libraries(${target} PRIVATE TovraKit_${CMAKE_MATCH_1})
      tovra_test_program(${target} RAW)
    else()
      target_link_libraries(${target} PRIVATE tovra_engine)
      tovra_test_program(${target})
    endif()
  endforeach()
endfunction()

# Every test suite starts its own process, and much of its time under the sanitizers is that
# start. A position-independent program first relocates over a million addresses of its own
# (mostly the sanitizers' check-site records) and faults in every page they touch. Next comes
# loading the shared libraries: only those the program calls are kept. The C++ runtime comes
# first: otherwise the first kit archive that happens to hold a copy of a string member GoogleTest
# calls is linked in, with all the libraries it uses (the movie kit brought in over a hundred).
function(tovra_test_quick_start target)
  target_link_options(${target} PRIVATE -no-pie LINKER:--as-needed -lstdc++)
endfunction()

# Links GoogleTest and registers every test suite of a program with CTest. The main starts the
# engine's allocators and start-up table (cmake/TestMain.cpp); RAW keeps GoogleTest's own main for
# programs that test that start-up itself.
# The ThreadSanitizer stage rebuilds the programs holding suites whose names end in "Concurrency",
# and the archive members they link tell it which library sources they need. Only those programs
# record them: the LLVM linker lists the members it extracts, other linkers write a whole link map
# (a map for every program took a quarter of the build folder, and reading them most of the stage).
function(tovra_record_links_if_concurrent target)
  if(TOVRA_TSAN)
    return()
  endif()
  foreach(f IN LISTS ARGN)
    file(STRINGS ${f} suites LIMIT_COUNT 1 REGEX "TEST(_F)?\\([A-Za-z0-9_]*Concurrency,")
    if(suites)
      if(TOVRA_HAVE_LLD)
        target_link_options(${target} PRIVATE LINKER:--why-extract=$<TARGET_FILE:${target}>.members)
      else()
        target_link_options(${target} PRIVATE LINKER:-Map=$<TARGET_FILE:${target}>.members)
      endif()
      return()
    endif()
  endforeach()
endfunction()

function(tovra_test_program target)
  cmake_parse_arguments(ARG "RAW" "" "" ${ARGN})
  if(ARG_RAW)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  else()
    # Compiled once for every program that uses it.
    if(NOT TARGET tovra_test_main)
      add_library(tovra_test_main OBJECT ${CMAKE_SOURCE_DIR}/cmake/TestMain.cpp)
      target_link_libraries(tovra_test_main PRIVATE tovra_deps GTest::gtest)
      target_include_directories(tovra_test_main PRIVATE ${CMAKE_SOURCE_DIR})
      tovra_use_test_pch(tovra_test_main)
    endif()
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:tovra_test_main>)
  endif()
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
  tovra_use_test_pch(${target})
  tovra_test_quick_start(${target})
  # Tests find their fixture files through the environment: a checkout path compiled into the
  # objects would keep the compiler cache from sharing them between checkouts.
  tovra_add_test_suites(${target} "TOVRA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# Registers a CTest test per GoogleTest suite of the program, listed when CTest starts
# (cmake/TestSuites.cmake). Cases of a suite share a process, so a fixture restores whatever
# global state it changes. The optional argument is the tests' environment (NAME=value).
function(tovra_add_test_suites target)
  set(environment "${ARGN}")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(TOVRA_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(TOVRA_SUITES_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake]==])
set(TOVRA_WORKING_DIRECTORY [==[${CMAKE_BINARY_DIR}]==])
set(TOVRA_ENVIRONMENT [==[${environment}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/TestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# GoogleTest, GoogleMock and the common standard headers, compiled once and shared by every test
# program (about a sixth of a test file's compile time). Engine headers stay out: a change to
# one would rebuild every test file.
function(tovra_use_test_pch target)
  if(NOT TARGET tovra_test_pch)
    add_library(tovra_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(tovra_test_pch PRIVATE tovra_deps GTest::gtest GTest::gmock)
    target_include_directories(tovra_test_pch PRIVATE ${CMAKE_SOURCE_DIR})
    tovra_test_compile_options(tovra_test_pch)
    target_precompile_headers(tovra_test_pch PRIVATE
      <gtest/gtest.h> <gmock/gmock.h>
      <algorithm> <atomic> <cstdint> <cstring> <functional> <map> <memory> <set> <string>
      <thread> <unordered_map> <vector>)
    tovra_pch_launcher(tovra_test_pch)
  endif()
  target_precompile_headers(${target} REUSE_FROM tovra_test_pch)
  tovra_test_compile_options(${target})
  tovra_pch_launcher(${target})
endfunction()

# Test files are compiled without optimisation: they are most of the build's compile time and
# less than half of it at -O0, while the engine code they drive keeps the build's own level.
function(tovra_test_compile_options target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# Programs that only make or check test content (the tools, the fuzz corpus replay, test programs
# with a CMakeLists.txt of their own) compile their own files like test files in the sanitizer
# builds (about a third less compile time); the run build keeps the tools optimised.
function(tovra_compile_as_test_tooling dir)
  if(NOT (TOVRA_SANITIZE OR TOVRA_TSAN))
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      tovra_test_compile_options(${target})
    endif()
  endforeach()
endfunction()

# The compiler cache only trusts a precompiled header when told to ignore its time stamps; clang
# also writes the headers' time stamps into it and checks them on use unless told not to, so a
# header restored from the cache would be refused.
function(tovra_pch_launcher target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endfunction()
