# Warnings are on for our own targets and are fixed, not silenced.
add_library(sorvane_warnings INTERFACE)
if(MSVC)
    target_compile_options(sorvane_warnings INTERFACE /W4 /utf-8)
else()
    target_compile_options(sorvane_warnings INTERFACE -Wall -Wextra -Wpedantic)
endif()
