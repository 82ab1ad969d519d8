# Flags of the fuzz build (SORVANE_BUILD_FUZZ, clang only): the core libraries, the fixture
# writers and the fuzz targets are all compiled with AddressSanitizer, UndefinedBehaviorSanitizer
# (every finding fatal) and libFuzzer's coverage instrumentation; fuzz/ links libFuzzer itself.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SORVANE_BUILD_FUZZ needs clang (CC=clang CXX=clang++)")
endif()
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                    -fsanitize=fuzzer-no-link -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
