# One place for compiler flags. Targets opt in with scribane_target_flags().
add_library(scribane_flags INTERFACE)
target_compile_options(scribane_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wimplicit-fallthrough)
if(SCRIBANE_WERROR)
  target_compile_options(scribane_flags INTERFACE -Werror)
endif()

if(SCRIBANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SCRIBANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "fuzz targets need clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# A layer's library from whatever sources its folder holds (an interface library while empty).
function(scribane_layer_library name)
  if(ARGN)
    add_library(${name} STATIC ${ARGN})
    set(scope PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE PARENT_SCOPE)
  endif()
endfunction()

# PUBLIC for a real library, INTERFACE for an empty one.
macro(scribane_link name)
  get_target_property(_type ${name} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    cmake_parse_arguments(_l "" "" "PUBLIC;PRIVATE" ${ARGN})
    target_link_libraries(${name} INTERFACE ${_l_PUBLIC})
  else()
    target_link_libraries(${name} ${ARGN})
  endif()
endmacro()
