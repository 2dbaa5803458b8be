#pragma once
// What the shell and its module in the browser engine's web processes say to each other: one
// place for the names, the GVariant types and the reply's status bytes, which both ends include.
//
//   initialization data  the name under which each document's function is offered on window
//                        (the bridge script takes it and deletes it before page scripts), and
//                        the process's number, the high half of its document ids, so that no id
//                        names documents of two processes
//   function             (command, payload, key, headers, done): command, payload (a JSON text)
//                        and key are strings; headers is an array of [name, value], or anything
//                        else for none. Its `document` property holds the document's token,
//                        "{id}:{secret}", which the bridge script sends with each request.
//   call message         to the shell: document id, origin, command, key, headers, payload
//   reply                one byte string: a status byte, then a JSON text (the done function
//                        gets the whole string) or raw bytes (done(ArrayBuffer, resolved)). A
//                        call the shell drops unanswered comes back as an error: done is then
//                        never called, nor is it once the calling document has left its frame.
//   run message          from the shell: document id, script. The script runs in that
//                        document's frame only while the frame still shows that very document
//                        (the module tests it at delivery: a next document that runs no script
//                        is never announced).
//   document message     to the shell, as a document is created and before any script of it
//                        runs: document id, origin, secret, its page's main document (its own id
//                        for a main frame's) and the document it replaced in its frame (0: none)
//   gone message         to the shell: a frame went, with its current document, or a document
//                        was found to have left its frame unannounced

namespace scribane::uskel::gtk::protocol {

inline constexpr const char* initialization_type = "(su)";
// bridge.js spells these two again, as POST_NAME and the property it reads.
inline constexpr const char* page_function_name = "__uskelPost";
inline constexpr const char* token_property = "document";

inline constexpr const char* call_message = "uskel-call";
inline constexpr const char* call_type = "(tsaysa(ss)ay)";
inline constexpr const char* run_message = "uskel-run";
inline constexpr const char* run_type = "(tay)";
inline constexpr const char* document_message = "uskel-document";
inline constexpr const char* document_type = "(tsstt)";
inline constexpr const char* gone_message = "uskel-document-gone";
inline constexpr const char* gone_type = "(t)";

// The reply's first byte.
inline constexpr char resolved_json = 'R';
inline constexpr char rejected_json = 'E';
inline constexpr char resolved_bytes = 'B';
inline constexpr char rejected_bytes = 'b';

}  // namespace scribane::uskel::gtk::protocol
