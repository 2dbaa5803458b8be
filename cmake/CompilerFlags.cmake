# One place for compiler flags. Targets opt in by linking scribane_flags.
add_library(scribane_flags INTERFACE)
target_compile_options(scribane_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wimplicit-fallthrough)
if(SCRIBANE_WERROR)
  target_compile_options(scribane_flags INTERFACE -Werror)
endif()

# Instrumentation applies to every target; scribane_uninstrumented() takes it off one.
set(SCRIBANE_INSTRUMENT_COMPILE "")
set(SCRIBANE_INSTRUMENT_LINK "")
if(SCRIBANE_SANITIZE)
  # WebKit and JavaScriptCore are built without RTTI, so the vptr check cannot see their objects' types.
  set(SCRIBANE_INSTRUMENT_COMPILE -fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
  set(SCRIBANE_INSTRUMENT_LINK -fsanitize=address,undefined)
endif()

if(SCRIBANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "fuzz targets need clang")
  endif()
  set(SCRIBANE_INSTRUMENT_COMPILE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  set(SCRIBANE_INSTRUMENT_LINK -fsanitize=address,undefined)
endif()
add_compile_options(${SCRIBANE_INSTRUMENT_COMPILE})
add_link_options(${SCRIBANE_INSTRUMENT_LINK})

# scribane_uninstrumented(TARGET): builds TARGET without the sanitizer and fuzzer instrumentation,
# for code loaded into a process that is not instrumented (the sanitizer runtime must come first
# in a process, so an instrumented module cannot load there). Link only uninstrumented code into it.
function(scribane_uninstrumented target)
  foreach(kind COMPILE LINK)
    get_target_property(options ${target} ${kind}_OPTIONS)
    if(options)
      list(REMOVE_ITEM options ${SCRIBANE_INSTRUMENT_${kind}})
      set_property(TARGET ${target} PROPERTY ${kind}_OPTIONS ${options})
    endif()
  endforeach()
endfunction()
