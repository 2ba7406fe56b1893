# Build switches for the hardening runs: warnings as errors, sanitizer builds
# and the libFuzzer targets, all off in a normal build; and the hardening
# flags of Debian's own builds, on in every build.

# CI sets MARLIVANT_WERROR=ON in the environment, which every configure of a
# fresh build folder takes as this option's default.
option(MARLIVANT_WERROR "Treat compiler warnings in our own code as errors" "$ENV{MARLIVANT_WERROR}")
# Headers of imported targets (Qt, GoogleTest) are system headers and stay
# outside: only our own sources turn warnings into errors.
set(CMAKE_COMPILE_WARNING_AS_ERROR ${MARLIVANT_WERROR})

set(MARLIVANT_SANITIZE "" CACHE STRING "Sanitizers for the whole build: address,undefined or thread; empty for none")
option(MARLIVANT_FUZZ "Build the libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer (clang only)" OFF)

if(MARLIVANT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MARLIVANT_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  set(MARLIVANT_SANITIZE "address,undefined")
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(MARLIVANT_SANITIZE)
  # Undefined behaviour stops the program, so a test or fuzz run fails on it
  # instead of printing a line nobody reads.
  add_compile_options(-fsanitize=${MARLIVANT_SANITIZE} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${MARLIVANT_SANITIZE})
  if(MARLIVANT_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
  # GCC's flow analysis sees the sanitizers' checks as paths that use
  # uninitialised values (in inlined Qt code, for one): shown, not an error.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-error=maybe-uninitialized)
  endif()
endif()

if(MARLIVANT_FUZZ)
  # Builds every fuzz target; scripts/fuzz.sh runs them from the list below.
  add_custom_target(fuzz_targets)
  set(MARLIVANT_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz_targets.txt)
  file(WRITE ${MARLIVANT_FUZZ_LIST} "")

  # fuzz_<name> from SOURCES, linked with LIBRARIES, with its seed corpus in
  # corpus/<name>/ beside the calling CMakeLists.txt and, when there is one,
  # a dictionary of its input's words in corpus/<name>.dict.
  function(marlivant_add_fuzzer name)
    cmake_parse_arguments(FUZZ "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(fuzz_${name} ${FUZZ_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${FUZZ_LIBRARIES})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets fuzz_${name})
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    if(NOT IS_DIRECTORY ${corpus})
      message(FATAL_ERROR "fuzz target ${name} has no seed corpus in ${corpus}")
    endif()
    set(dictionary ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}.dict)
    if(NOT EXISTS ${dictionary})
      set(dictionary "-")
    endif()
    file(APPEND ${MARLIVANT_FUZZ_LIST} "${name}\t${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/fuzz_${name}\t${corpus}\t${dictionary}\n")
  endfunction()
endif()

# Debian's hardening for every program built: stack protection, fortified
# C library calls (they need optimisation, and the sanitizers do that
# checking themselves) and a read-only relocation table bound at start-up.
option(MARLIVANT_HARDEN "Build with Debian's hardening flags" ON)
if(MARLIVANT_HARDEN)
  add_compile_options(-fstack-protector-strong)
  if(NOT MARLIVANT_SANITIZE)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
