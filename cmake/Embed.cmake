# scribane_embed_text(<out-var> <symbol> <file>): makes a .cpp that defines
#   extern const std::string_view <symbol>;   (namespace-qualified symbol allowed, e.g. a::b::c)
# holding the file's bytes, regenerated whenever the file changes.
set(SCRIBANE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake)
function(scribane_embed_text out_var symbol file)
  string(MAKE_C_IDENTIFIER "${symbol}" stem)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${stem}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${out} -DSYMBOL=${symbol} -P ${SCRIBANE_EMBED_SCRIPT}
    DEPENDS ${file} ${SCRIBANE_EMBED_SCRIPT}
    COMMENT "Embedding ${file}")
  set(${out_var} ${${out_var}} ${out} PARENT_SCOPE)
endfunction()
