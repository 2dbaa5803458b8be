# The program: the start-up library on top of every layer, and the entry.
add_library(scribane_lib STATIC ${CMAKE_CURRENT_SOURCE_DIR}/lib.cpp)
target_include_directories(scribane_lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(scribane_lib PUBLIC scribane_commands scribane_uskel_gtk PRIVATE scribane_flags)

add_executable(scribane ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(scribane PRIVATE scribane_lib scribane_flags)

# The web process module lives in a folder of its own beside the program, built with it.
set_target_properties(uskel_page_extension PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${USKEL_PAGE_EXTENSION_FOLDER})
add_dependencies(scribane uskel_page_extension)
