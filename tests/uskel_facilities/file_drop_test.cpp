/*
 * Tests the file-drop helpers: turning file URIs and text/uri-list bodies into local paths,
 * building the JSON payloads sent to the page, scaling positions to physical pixels, and the
 * FileDrag state machine. FileDrag is driven by the calls a toolkit drag produces (start, motion,
 * list_received, leave, drop and settle) in whatever order a test chooses. Each call returns the
 * events to tell the page, which the fixture records as the event name plus its payload. Nothing
 * is told before a list of local files arrives, and a leave is told only once settle() confirms
 * it.
 */
#include "uskel/facilities/file_drop.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#ifdef SCRIBANE_HAVE_FACILITIES_GTK
#include <glib.h>
#endif

namespace scribane::uskel {
namespace {

// path is nullopt when the URI must not yield a local path.
struct UriCase {
    std::string uri;
    std::optional<std::string> path;
};

const std::vector<UriCase>& uri_cases() {
    // Shared by both URI tests so the GLib comparison checks the same cases. An empty host or
    // localhost (in any case) is local, escapes decode to bytes, and ? stays in the path. Other
    // hosts, an escaped slash or NUL, broken escapes, fragments, escapes that decode to text that
    // is not UTF-8, and other schemes are rejected.
    static const std::vector<UriCase> cases = {
        {"file:///home/ana/note.md", "/home/ana/note.md"},
        {"file:/home/ana/note.md", "/home/ana/note.md"},
        {"file://localhost/home/ana/note.md", "/home/ana/note.md"},
        {"FILE://LocalHost/tmp/a", "/tmp/a"},
        {"file:////twice", "//twice"},
        {"file:///tmp/with%20space%25%3F.md", "/tmp/with space%?.md"},
        {"file:///tmp/%C3%A9t%C3%A9/%E2%80%94.md", "/tmp/\xC3\xA9t\xC3\xA9/\xE2\x80\x94.md"},
        {"file:///tmp/\xC3\xA9t\xC3\xA9.md", "/tmp/\xC3\xA9t\xC3\xA9.md"},  // sent unescaped
        {"file:///tmp/quote%22back%5Cslash%0Aline", "/tmp/quote\"back\\slash\nline"},
        {"file:///tmp/a?b", "/tmp/a?b"},
        {"file:///", "/"},
        // Not a local path.
        {"file://server/share/a.md", std::nullopt},
        {"file://localhostx/a", std::nullopt},
        {"file://localhost", std::nullopt},
        {"file:relative/a.md", std::nullopt},
        {"file:", std::nullopt},
        {"file:///tmp/a%2Fb", std::nullopt},
        {"file:///tmp/a%2fb", std::nullopt},
        {"file:///tmp/nul%00", std::nullopt},
        {"file:///tmp/bad%zz", std::nullopt},
        {"file:///tmp/short%4", std::nullopt},
        {"file:///tmp/short%", std::nullopt},
        {"file:///tmp/a#frag", std::nullopt},
        {"file:///tmp/latin1-%E9.md", std::nullopt},
        {"https://example.com/a.md", std::nullopt},
        {"ftp:///tmp/a", std::nullopt},
        {"/tmp/plain-path", std::nullopt},
        {"", std::nullopt},
    };
    return cases;
}

TEST(FileUriTest, LocalPathOfEachUri) {
    for (const UriCase& c : uri_cases()) {
        EXPECT_EQ(local_path_from_file_uri(c.uri), c.path) << c.uri;
    }
}

#ifdef SCRIBANE_HAVE_FACILITIES_GTK
// GLib's reading of file URIs, which the rest of the desktop uses, agrees on every local path;
// where it accepts a URI that is no local path here, the URI names another host or a path that
// is not UTF-8.
TEST(FileUriTest, AgreesWithGlib) {
    for (const UriCase& c : uri_cases()) {
        gchar* host = nullptr;
        // GLib returns the host separately and leaves it null when the URI has none.
        gchar* path = g_filename_from_uri(c.uri.c_str(), &host, nullptr);
        const bool local_host = host == nullptr || g_ascii_strcasecmp(host, "localhost") == 0;
        if (c.path) {
            ASSERT_NE(path, nullptr) << c.uri;
            EXPECT_EQ(std::string(path), *c.path) << c.uri;
            EXPECT_TRUE(local_host) << c.uri;
        } else if (path != nullptr) {
            // Where this code rejects a URI that GLib turns into a path, the reason must be a
            // non-local host or a path that is not UTF-8.
            EXPECT_TRUE(!local_host || !g_utf8_validate(path, -1, nullptr)) << c.uri << " -> " << path;
        }
        // Both come from GLib and are freed on every branch, including the ones where they stay
        // null.
        g_free(host);
        g_free(path);
    }
}
#endif

TEST(UriListTest, LocalPathsOfAList) {
    struct Case {
        std::string list;
        std::vector<std::string> paths;
    };
    // Lines may end in CRLF or a bare LF or lack a final break, surrounding spaces and tabs are
    // trimmed, # lines are comments, and non-local URIs are skipped without failing the list. The
    // 23-byte string holds a NUL followed by a second URI, which must not be read.
    const std::vector<Case> cases = {
        {"", {}},
        {"\r\n", {}},
        {"file:///a\r\n", {"/a"}},
        {"file:///a", {"/a"}},
        {"file:///a\r\nfile:///b%20c\r\n", {"/a", "/b c"}},
        {"file:///a\nfile:///b\n", {"/a", "/b"}},
        {"# a comment\r\nfile:///a\r\n#file:///hidden\r\n", {"/a"}},
        {"  file:///a \t\r\n\r\n\r\nfile:///b\r\n", {"/a", "/b"}},
        {"https://example.com/x\r\nfile:///a\r\nfile://server/b\r\n", {"/a"}},
        {"https://example.com/x\r\nmailto:ana@example.com\r\n", {}},
        {std::string("file:///a\r\n\0file:///b\r\n", 23), {"/a"}},
        {"file:///tmp/%C3%BC%20b.md\r\n", {"/tmp/\xC3\xBC b.md"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(local_paths_from_uri_list(c.list), c.paths) << c.list;
    }
}

TEST(DragPayloadTest, PathsAreJsonStrings) {
    // Paths are JSON-escaped (quote, backslash, newline), UTF-8 bytes pass through unescaped, and
    // negative positions are kept.
    EXPECT_EQ(drag_paths_payload({"/tmp/a \"q\" \\ \xC3\xA9\n.md", "/b"}, {12, -3}),
              R"({"paths":["/tmp/a \"q\" \\ )" "\xC3\xA9" R"(\n.md","/b"],"position":{"x":12,"y":-3}})");
    EXPECT_EQ(drag_paths_payload({}, {0, 0}), R"({"paths":[],"position":{"x":0,"y":0}})");
    EXPECT_EQ(drag_over_payload({7, 9}), R"({"position":{"x":7,"y":9}})");
}

TEST(DragPayloadTest, PhysicalPositions) {
    EXPECT_EQ(physical_position(10, 20, 1).x, 10);
    EXPECT_EQ(physical_position(10, 20, 2).y, 40);
    EXPECT_EQ(physical_position(3, 5, 1.5).x, 5);  // 4.5 rounds away from zero
    // 5 times 1.5 is 7.5, which rounds to 8 in the same way.
    EXPECT_EQ(physical_position(3, 5, 1.5).y, 8);
}

// Drives a drag through a script of steps and collects what the page is told.
class FileDragTest : public ::testing::Test {
protected:
    FileDrag drag;
    std::vector<std::string> told;

    // Flattens each returned event to "name payload" so a whole sequence compares in one
    // EXPECT_EQ.
    void take(const std::vector<DragEvent>& events) {
        for (const DragEvent& e : events) told.push_back(std::string(e.event) + " " + e.payload_json);
    }
    void motion(std::int64_t x, std::int64_t y) { take(drag.motion({x, y})); }
    void list(std::string_view text) { take(drag.list_received(text)); }
    void drop(std::int64_t x, std::int64_t y) { take(drag.drop({x, y})); }
    void settle() { take(drag.settle()); }
};

// Two lines, the second with an escaped space, which give the two paths in paths_json.
constexpr std::string_view two_files = "file:///tmp/a.md\r\nfile:///tmp/b%20c.md\r\n";
const std::string paths_json = R"("paths":["/tmp/a.md","/tmp/b c.md"])";

TEST_F(FileDragTest, EnterOverDrop) {
    drag.start({10, 10});
    motion(12, 10);  // before the list: nothing to tell yet
    EXPECT_TRUE(told.empty());
    // The list makes the drag enter at the latest motion position (12,10), not at the start.
    list(two_files);
    EXPECT_EQ(drag.phase(), FileDrag::Phase::Entered);
    motion(12, 10);  // same place: no event
    motion(15, 11);
    // The toolkit's leave that comes just before a drop.
    drag.leave();
    // The drop right after the leave means no drag-leave is told, and the later settle finds
    // nothing pending.
    drop(16, 11);
    settle();
    EXPECT_EQ(told, (std::vector<std::string>{
                        "uskel://drag-enter {" + paths_json + R"(,"position":{"x":12,"y":10}})",
                        R"(uskel://drag-over {"position":{"x":15,"y":11}})",
                        "uskel://drag-drop {" + paths_json + R"(,"position":{"x":16,"y":11}})",
                    }));
    // A finished drop returns the drag to Idle.
    EXPECT_EQ(drag.phase(), FileDrag::Phase::Idle);
}

TEST_F(FileDragTest, LeaveSettledIsALeave) {
    drag.start({1, 2});
    list(two_files);
    drag.leave();
    // leave only marks the leave as pending; nothing is told until settle.
    EXPECT_TRUE(drag.leave_pending());
    settle();
    settle();  // told once
    EXPECT_EQ(told, (std::vector<std::string>{"uskel://drag-enter {" + paths_json + R"(,"position":{"x":1,"y":2}})",
                                              "uskel://drag-leave null"}));
    EXPECT_EQ(drag.phase(), FileDrag::Phase::Idle);
    drop(1, 2);  // a drop of a drag that left takes nothing
    EXPECT_EQ(told.size(), 2U);
}

TEST_F(FileDragTest, MotionBeforeTheLeaveSettledTellsLeaveAndEnter) {
    drag.start({1, 2});
    list("file:///x\r\n");
    drag.leave();
    // The motion comes before settle, so the drag counts as having left and entered again at
    // (5,6), and it ends Entered.
    motion(5, 6);
    settle();
    EXPECT_EQ(told, (std::vector<std::string>{R"(uskel://drag-enter {"paths":["/x"],"position":{"x":1,"y":2}})",
                                              "uskel://drag-leave null",
                                              R"(uskel://drag-enter {"paths":["/x"],"position":{"x":5,"y":6}})"}));
    EXPECT_EQ(drag.phase(), FileDrag::Phase::Entered);
}

TEST_F(FileDragTest, ADragWithoutLocalFilesIsTheEngines) {
    drag.start({1, 2});
    // A list with no local paths hands the drag to the engine, and none of the later calls tell
    // anything.
    list("https://example.com/page\r\nfile://server/a\r\n");
    EXPECT_EQ(drag.phase(), FileDrag::Phase::Engine);
    motion(3, 4);
    drag.leave();
    settle();
    drop(3, 4);
    EXPECT_TRUE(told.empty());

    drag.start({1, 2});
    list("");  // the source gave no data
    EXPECT_EQ(drag.phase(), FileDrag::Phase::Engine);
}

TEST_F(FileDragTest, LeavingBeforeTheListCameTellsNothing) {
    // A leave settled before any list arrived ends the drag without telling anything.
    drag.start({1, 2});
    drag.leave();
    settle();
    EXPECT_EQ(drag.phase(), FileDrag::Phase::Idle);
    list(two_files);  // late: the drag is gone
    EXPECT_TRUE(told.empty());

    // A list that comes after the leave but before it settled: the drag entered and left.
    drag.start({1, 2});
    drag.leave();
    // A list that arrives while the leave is pending still tells enter at the start position;
    // settle then tells the leave.
    list(two_files);
    settle();
    EXPECT_EQ(told, (std::vector<std::string>{"uskel://drag-enter {" + paths_json + R"(,"position":{"x":1,"y":2}})",
                                              "uskel://drag-leave null"}));
}

TEST_F(FileDragTest, DroppedBeforeTheListCame) {
    drag.start({1, 2});
    drag.leave();
    // A drop before the list waits in Dropping; neither settle nor motion ends it.
    drop(4, 4);
    EXPECT_EQ(drag.phase(), FileDrag::Phase::Dropping);
    settle();
    motion(9, 9);
    EXPECT_TRUE(told.empty());
    // When the list arrives, enter and drop are told together at the drop position (4,4).
    list(two_files);
    EXPECT_EQ(told, (std::vector<std::string>{"uskel://drag-enter {" + paths_json + R"(,"position":{"x":4,"y":4}})",
                                              "uskel://drag-drop {" + paths_json + R"(,"position":{"x":4,"y":4}})"}));
    EXPECT_EQ(drag.phase(), FileDrag::Phase::Idle);

    told.clear();
    drag.start({1, 2});
    drop(4, 4);
    list("https://example.com/\r\n");  // nothing to take: the drop fails quietly
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(drag.phase(), FileDrag::Phase::Idle);
}

TEST_F(FileDragTest, StartForgetsTheLastDrag) {
    drag.start({1, 2});
    list(two_files);
    drag.leave();
    // A new start clears the pending leave and the paths of the last drag.
    drag.start({7, 7});
    EXPECT_FALSE(drag.leave_pending());
    EXPECT_TRUE(drag.paths().empty());
    list("file:///new\r\n");
    // The new enter uses the new start position (7,7).
    EXPECT_EQ(told.back(), R"(uskel://drag-enter {"paths":["/new"],"position":{"x":7,"y":7}})");
}

}  // namespace
}  // namespace scribane::uskel
