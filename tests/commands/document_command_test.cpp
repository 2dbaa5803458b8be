/*
 * Tests handle_document_command's four commands through CallRig: write_text_file, read_text_file,
 * pick_save_path and pick_open_path. Each case builds a fresh rig, runs one call and checks the
 * single recorded reply, the dialogs asked for and, for the file commands, the bytes on disk in a
 * TempFolder. Argument errors are compared as the exact JSON string the page receives, built by
 * argument_error, missing and wrong_type. One test checks finish_json_string_in_place against a
 * byte-by-byte reference.
 */
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "commands/document_command.hpp"
#include "commands/json_string_in_place.hpp"
#include "fixtures/call_fixture.hpp"
#include "fixtures/json_string_reference.hpp"
#include "fixtures/temp_folder.hpp"
#include "support/json_string.hpp"

namespace scribane::commands {
namespace {

using scribane::testing::CallRig;
using scribane::testing::every_byte_at_every_offset;
using scribane::testing::plain_json_string;
using scribane::testing::read_bytes;
using scribane::testing::TempFolder;
using scribane::testing::write_bytes;
using Kind = uskel::InvokePayload::Kind;
namespace fs = std::filesystem;

std::string json(std::string_view text) { return json_string(text); }

// The rejection value of an argument error, as the page receives it.
std::string argument_error(std::string_view command, std::string_view key, std::string_view detail) {
    // Example: argument_error("read_text_file", "path", "x") gives the JSON string of "invalid
    // args `path` for command `read_text_file`: x".
    return json("invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(detail));
}

std::string missing(std::string_view command, std::string_view key) {
    return argument_error(command, key, "command " + std::string(command) + " missing required key " + std::string(key));
}

// found names the offending JSON value, for example "null", "map" or "integer `5`".
std::string wrong_type(std::string_view command, std::string_view key, std::string_view found) {
    return argument_error(command, key, "invalid type: " + std::string(found) + ", expected a string");
}

// The near misses differ in case, trailing space, prefix or suffix; the handler declines them
// without replying, while an exact name is taken even with bad arguments and replies once.
TEST(HandleDocumentCommand, MatchesOnlyTheExactNames) {
    for (const char* name : {"Write_text_file", "write_text_file ", "read_text_filex", "pick_save", "plugin:pick_save_path",
                             "", "read_text_fil"}) {
        CallRig rig;
        EXPECT_FALSE(handle_document_command(rig.call(name, "{}"))) << name;
        EXPECT_EQ(rig.reply->count, 0) << name;
    }
    CallRig rig;
    EXPECT_TRUE(handle_document_command(rig.call("write_text_file", "{}")));
    EXPECT_EQ(rig.reply->count, 1);
}

// Only the first failing key is reported, path before content. Keys must match exactly, nested
// objects are not searched, a non-object or unparsable JSON payload counts as missing every key,
// and a raw payload fails on the first key.
TEST(HandleDocumentCommand, RejectsArgumentsInDecodingOrder) {
    struct Case {
        const char* command;
        std::string payload;
        Kind kind;
        std::string rejection;
    };
    const Case cases[] = {
        {"write_text_file", "{}", Kind::Json, missing("write_text_file", "path")},
        {"write_text_file", R"({"path":"/x"})", Kind::Json, missing("write_text_file", "content")},
        {"write_text_file", R"({"Path":"/x","path ":"/y","content":""})", Kind::Json, missing("write_text_file", "path")},
        {"write_text_file", R"({"path":5,"content":7})", Kind::Json, wrong_type("write_text_file", "path", "integer `5`")},
        {"write_text_file", R"({"path":"/x","content":null})", Kind::Json, wrong_type("write_text_file", "content", "null")},
        {"write_text_file", R"({"nested":{"path":"/x"}})", Kind::Json, missing("write_text_file", "path")},
        {"write_text_file", "raw bytes", Kind::Raw,
         argument_error("write_text_file", "path",
                        "command write_text_file expected a value for key path but the IPC call used a bytes payload")},
        {"read_text_file", R"({"path":null})", Kind::Json, wrong_type("read_text_file", "path", "null")},
        {"read_text_file", R"("a string")", Kind::Json, missing("read_text_file", "path")},
        {"read_text_file", "[1,2]", Kind::Json, missing("read_text_file", "path")},
        {"read_text_file", "not json", Kind::Json, missing("read_text_file", "path")},
        {"pick_save_path", R"({"filename":[]})", Kind::Json, wrong_type("pick_save_path", "filename", "sequence")},
        {"pick_save_path", R"({"filename":{}})", Kind::Json, wrong_type("pick_save_path", "filename", "map")},
        {"pick_save_path", R"({"filename":true})", Kind::Json, wrong_type("pick_save_path", "filename", "boolean `true`")},
        {"pick_save_path", R"({"app":"x"})", Kind::Json, missing("pick_save_path", "filename")},
    };
    for (const Case& c : cases) {
        CallRig rig;
        EXPECT_TRUE(handle_document_command(rig.call(c.command, c.payload, c.kind)));
        ASSERT_EQ(rig.reply->count, 1);
        EXPECT_FALSE(rig.reply->resolved()) << c.payload;
        EXPECT_EQ(rig.reply->response.data, c.rejection) << c.payload;
        // No argument error may reach a file dialog.
        EXPECT_TRUE(rig.dialogs->file_dialogs.empty());
    }
}

// Integers within the signed or unsigned 64-bit range are named as integers (-0 as 0); beyond it
// they become floating point. Floats print in shortest form with ".0" on whole values, in plain
// notation up to 1e15 and in exponent form from 1e16.
TEST(HandleDocumentCommand, NamesTheFoundNumber) {
    struct Case {
        const char* value;
        const char* found;
    };
    const Case cases[] = {
        {"0", "integer `0`"}, {"-0", "integer `0`"}, {"18446744073709551615", "integer `18446744073709551615`"},
        {"-9223372036854775808", "integer `-9223372036854775808`"}, {"-1", "integer `-1`"},
        {"18446744073709551616", "floating point `1.8446744073709552e19`"},
        {"-9223372036854775809", "floating point `-9.223372036854776e18`"},
        {"1.5", "floating point `1.5`"}, {"2.0", "floating point `2.0`"}, {"1e2", "floating point `100.0`"},
        {"0.1", "floating point `0.1`"}, {"-0.0", "floating point `-0.0`"}, {"1e300", "floating point `1.0e300`"},
        {"1.25e-7", "floating point `1.25e-7`"}, {"0.0001", "floating point `0.0001`"},
        {"1e15", "floating point `1000000000000000.0`"}, {"1e16", "floating point `1.0e16`"},
        {"123.456", "floating point `123.456`"}, {"-2.5E+3", "floating point `-2500.0`"},
    };
    for (const Case& c : cases) {
        CallRig rig;
        (void)handle_document_command(rig.call("read_text_file", std::string(R"({"path":)") + c.value + "}"));
        // The handler's return value is dropped; only the rejection text is checked.
        EXPECT_EQ(rig.reply->response.data, wrong_type("read_text_file", "path", c.found)) << c.value;
    }
}

TEST(JsonStringForm, IsFinishedInPlace) {
    // Every byte value at every offset of a word, against a byte-by-byte reference.
    const std::string all = every_byte_at_every_offset();
    // An opening quote followed by the raw bytes; finishing escapes them and closes the string,
    // giving the same text as the reference.
    std::string grown = "\"" + all;
    // Seven times the size leaves room for every byte to take a six-byte escape.
    grown.reserve(grown.size() * 7);
    ASSERT_TRUE(finish_json_string_in_place(grown));
    EXPECT_EQ(grown, plain_json_string(all));
    // In place, with and without room to grow.
    for (const std::size_t room : {std::size_t{0}, std::size_t{100}}) {
        std::string buffer = "\"";
        buffer.reserve(1 + 14 + room);
        // The seven bytes hold a quote, a newline, a 0x01 control byte and a trailing backslash,
        // each needing an escape.
        buffer += std::string("x\"y\n\x01z\\", 7);
        ASSERT_TRUE(finish_json_string_in_place(buffer));
        EXPECT_EQ(buffer, json_string(std::string("x\"y\n\x01z\\", 7)));
    }
}

TEST(PickSavePath, ShowsTheSaveDialogWithTheNameAsGiven) {
    // The name reaches the dialog exactly as given, including empty, surrounding spaces and a
    // slash.
    for (const char* name : {"notes", "notes.md", "", " a/b.txt "}) {
        CallRig rig;
        rig.dialogs->answer = uskel::PickedPath{uskel::PickedPath::Form::FileSystemPath, "/home/u/Doc \"1\".md"};
        // Builds {"x":1,"filename":...}; the unknown "x" member does not disturb the call.
        ASSERT_TRUE(handle_document_command(rig.call("pick_save_path", json_string(name).insert(0, R"({"x":1,"filename":)") + "}")));
        ASSERT_EQ(rig.dialogs->file_dialogs.size(), 1u);
        const auto& [kind, request] = rig.dialogs->file_dialogs[0];
        EXPECT_EQ(kind, "save");
        EXPECT_EQ(request.suggested_file_name, std::optional<std::string>(name));
        ASSERT_EQ(request.filters.size(), 1u);
        EXPECT_EQ(request.filters[0].name, "Document Markdown");
        EXPECT_EQ(request.filters[0].extensions, std::vector<std::string>{"md"});
        EXPECT_FALSE(request.starting_folder || request.title || request.owner_window);
        EXPECT_TRUE(rig.reply->resolved());
        // The picked path comes back as a JSON string with its quotes escaped.
        EXPECT_EQ(rig.reply->response.data, R"("/home/u/Doc \"1\".md")");
    }
}

// Each of the three answers resolves with null for both pick commands, never a rejection.
TEST(PickPaths, AnswerNullForCancelUrlsAndPathsThatAreNotUtf8) {
    const std::optional<uskel::PickedPath> answers[] = {
        std::nullopt,
        uskel::PickedPath{uskel::PickedPath::Form::Url, "sftp://host/a.md"},
        uskel::PickedPath{uskel::PickedPath::Form::FileSystemPath, "/home/caf\xE9.md"},
    };
    for (const auto& answer : answers) {
        for (const char* command : {"pick_save_path", "pick_open_path"}) {
            CallRig rig;
            rig.dialogs->answer = answer;
            ASSERT_TRUE(handle_document_command(rig.call(command, R"({"filename":"n"})")));
            EXPECT_TRUE(rig.reply->resolved());
            EXPECT_EQ(rig.reply->response.data, "null");
        }
    }
}

// The open dialog suggests no file name and keeps its one filter whatever the payload, even raw
// bytes or an empty payload.
TEST(PickOpenPath, IgnoresThePayloadEntirely) {
    const std::pair<std::string, Kind> payloads[] = {
        {"{}", Kind::Json}, {R"({"filename":5,"app":1})", Kind::Json}, {"\x01\x02", Kind::Raw}, {"[]", Kind::Json}, {"", Kind::Json}};
    for (const auto& [payload, kind] : payloads) {
        CallRig rig;
        rig.dialogs->answer = uskel::PickedPath{uskel::PickedPath::Form::FileSystemPath, "/d/a.md"};
        ASSERT_TRUE(handle_document_command(rig.call("pick_open_path", payload, kind)));
        ASSERT_EQ(rig.dialogs->file_dialogs.size(), 1u);
        const auto& [dialog, request] = rig.dialogs->file_dialogs[0];
        EXPECT_EQ(dialog, "open");
        EXPECT_FALSE(request.suggested_file_name.has_value());
        EXPECT_EQ(request.filters.size(), 1u);
        EXPECT_EQ(rig.reply->response.data, R"("/d/a.md")");
    }
}

// Runs one command and gives (resolved, data).
std::pair<bool, std::string> run(const std::string& command, const std::string& payload) {
    CallRig rig;
    // EXPECT rather than ASSERT, so a failure is reported and the reply is still returned for
    // comparison.
    EXPECT_TRUE(handle_document_command(rig.call(command, payload)));
    EXPECT_EQ(rig.reply->count, 1);
    return {rig.reply->resolved(), rig.reply->response.data};
}

std::string write_payload(const std::string& path, const std::string& content) {
    return R"({"path":)" + json_string(path) + R"(,"content":)" + json_string(content) + "}";
}

// The note lies three folders deep, so the first write must create them; each text is written,
// checked on disk, then read back as the same JSON string.
TEST(WriteAndReadTextFile, CarryTheDocumentUnchangedBothWays) {
    TempFolder temp;
    const std::string path = temp / "a/b/c/note.md";
    const std::string texts[] = {
        "", "\xEF\xBB\xBF# Title\r\n\r\nText with \"quotes\", \\ and \t tabs\n", std::string("nul\0and \x01 control", 17),
        "emoji \xF0\x9F\x98\x80 and \xE2\x80\xA8 separators",
        [] {
            // Before character c come c % 11 copies of 'r', so the characters sit at varying
            // offsets within plain runs.
            std::string every;  // every character below U+0080 among long plain runs
            for (int c = 0; c < 128; ++c) {
                every += std::string(static_cast<std::size_t>(c % 11), 'r') + static_cast<char>(c);
            }
            return every;
        }(),
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(run("write_text_file", write_payload(path, text)), std::make_pair(true, std::string("null")));
        EXPECT_EQ(read_bytes(path), text);
        EXPECT_EQ(run("read_text_file", R"({"path":)" + json_string(path) + "}"),
                  std::make_pair(true, json_string(text)));
    }
    // Escaped forms in the payload decode to the same bytes, surrogate pairs included.
    EXPECT_EQ(run("write_text_file", R"({"path":)" + json_string(path) + R"(,"content":"\u00e9\ud83d\ude00\/\n"})").first, true);
    EXPECT_EQ(read_bytes(path), "\xC3\xA9\xF0\x9F\x98\x80/\n");
    // The last of two members of the same name counts.
    EXPECT_EQ(run("write_text_file", R"({"path":"/nonexistent/x","path":)" + json_string(path) + R"(,"content":"second"})").first, true);
    // The first path would fail, so success shows that only the last "path" member was used.
    EXPECT_EQ(read_bytes(path), "second");
}

// Each case expects the error of the step that fails first: creating the folders (a file in the
// way, a folder beneath a file, a NUL), then opening the target (a NUL in the name, a folder, an
// empty path).
TEST(WriteTextFile, RejectsWithTheFirstFailingStep) {
    TempFolder temp;
    write_bytes(temp / "file", "keep");
    const std::string nul = std::string(1, '\0');
    struct Case {
        std::string path;
        std::string rejection;
    };
    const Case cases[] = {
        {temp / "file/note.md", json("File exists (os error 17)")},
        {temp / "file/sub/note.md", json("Not a directory (os error 20)")},
        {temp / ("x" + nul + "y/note.md"), json("strings passed to WinAPI cannot contain NULs")},
        {temp / ("made/n" + nul + ".md"), json("strings passed to WinAPI cannot contain NULs")},
        {temp.path(), json("Is a directory (os error 21)")},
        {"", json("No such file or directory (os error 2)")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run("write_text_file", write_payload(c.path, "text")), std::make_pair(false, c.rejection))
            << ::testing::PrintToString(c.path);
    }
    // A NUL in a folder name stops before anything is made, a NUL in the file name fails only
    // after the folders exist, and no case touched the existing file.
    EXPECT_FALSE(fs::exists(temp / "x"));     // NUL in the folder part: nothing made
    EXPECT_TRUE(fs::is_directory(temp / "made"));  // NUL in the name only: the folders were made
    EXPECT_EQ(read_bytes(temp / "file"), "keep");
}

// Content that is not valid UTF-8, a missing file and a NUL in the path each reject with the read
// step's message.
TEST(ReadTextFile, RejectsWithTheReadsError) {
    TempFolder temp;
    write_bytes(temp / "latin1.md", "caf\xE9");
    EXPECT_EQ(run("read_text_file", R"({"path":)" + json_string(temp / "latin1.md") + "}"),
              std::make_pair(false, json("stream did not contain valid UTF-8")));
    EXPECT_EQ(run("read_text_file", R"({"path":)" + json_string(temp / "none.md") + "}"),
              std::make_pair(false, json("No such file or directory (os error 2)")));
    EXPECT_EQ(run("read_text_file", R"({"path":"a\u0000b"})"),
              std::make_pair(false, json("strings passed to WinAPI cannot contain NULs")));
}

}  // namespace
}  // namespace scribane::commands
