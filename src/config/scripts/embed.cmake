# The page-API scripts become constants of the program, in injection order.
set(SCRIBANE_EMBEDDED_SCRIPT_SOURCES "")
scribane_embed_text(SCRIBANE_EMBEDDED_SCRIPT_SOURCES scribane::config::scripts::core_api
  ${CMAKE_CURRENT_LIST_DIR}/core.js)
scribane_embed_text(SCRIBANE_EMBEDDED_SCRIPT_SOURCES scribane::config::scripts::dialog_api
  ${CMAKE_CURRENT_LIST_DIR}/dialog.js)
