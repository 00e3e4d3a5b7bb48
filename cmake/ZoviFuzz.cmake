# ZOVI_FUZZ: every library with clang's coverage instrumentation, ASan and UBSan, for the
# libFuzzer programs of tests/fuzz (`make fuzz` builds them in build-fuzz). Without it the
# harnesses are only built as replay programs, with any compiler.
option(ZOVI_FUZZ "Build the libFuzzer programs of tests/fuzz (clang only)" OFF)
if(ZOVI_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZOVI_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
