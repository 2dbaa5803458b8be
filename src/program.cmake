# The program: the start-up library on top of every layer, and the entry.
add_library(scribane_lib STATIC ${CMAKE_CURRENT_SOURCE_DIR}/lib.cpp)
target_include_directories(scribane_lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(scribane_lib PUBLIC scribane_commands scribane_uskel_gtk PRIVATE scribane_flags)

# The replaced global allocation functions: exhausted memory ends the program. An object library,
# so that whatever links it gets them whole; test executables that need them link it on purpose.
add_library(scribane_allocation_failure OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/allocation_failure.cpp)
target_include_directories(scribane_allocation_failure PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(scribane_allocation_failure PRIVATE scribane_os scribane_flags)

add_executable(scribane ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(scribane PRIVATE scribane_lib scribane_allocation_failure scribane_flags)

# The web process module lives in a folder of its own beside the program, built with it.
set_target_properties(uskel_page_extension PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${USKEL_PAGE_EXTENSION_FOLDER})
add_dependencies(scribane uskel_page_extension)
