# The real Windows dialogs under Wine: a probe program shows them, xdotool answers them on a
# virtual display (xvfb-run).
add_executable(win32_dialog_probe ${CMAKE_CURRENT_LIST_DIR}/dialog_probe.cpp)
target_link_libraries(win32_dialog_probe PRIVATE scribane_os scribane_flags)
find_program(SCRIBANE_XVFB_RUN xvfb-run)
find_program(SCRIBANE_XDOTOOL xdotool)
if(SCRIBANE_XVFB_RUN AND SCRIBANE_XDOTOOL)
  add_test(NAME win32_file_dialogs
           COMMAND ${SCRIBANE_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                   sh ${CMAKE_CURRENT_LIST_DIR}/dialog_test.sh $<TARGET_FILE:win32_dialog_probe>)
  set_tests_properties(win32_file_dialogs PROPERTIES
    ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-dialogs;SCRIBANE_WINE_RUN=${CMAKE_SOURCE_DIR}/scripts/wine-run"
    TIMEOUT 240 RUN_SERIAL TRUE)
endif()
