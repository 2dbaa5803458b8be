/*
 * Tests three core facilities through the harness's call helper, which returns whether a command
 * was handled and its reply or error. The app facility answers from its fixed info tuple and sends
 * events to channel listeners, each tied to the webview document that registered it. The image
 * facility builds RGBA images from pixels, encoded bytes or absolute file paths, and stores them
 * in a resource table that the resources facility closes by id. Both share one table through the
 * fixture, so ids keep rising across the two facilities and a closed id is gone for both.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "facility_harness.hpp"
#include "uskel/facilities/app_facility.hpp"
#include "uskel/facilities/image_facility.hpp"
#include "uskel/facilities/resource_table.hpp"

namespace scribane::uskel {
namespace {

using testing::call;
using testing::callback_id;
using testing::callback_value;
using testing::RecordingSink;

TEST(AppFacility, ReportsItsInfo) {
    auto sink = std::make_shared<RecordingSink>();
    // Fields of the info tuple map in order to name, version, identifier, uskel_version,
    // bundle_type and supports_multiple_windows; an absent bundle type answers JSON null.
    AppFacility app({"Scribane", "2.2.0", "com.vestrel.scribane", "1.0.0", std::nullopt, true}, sink);
    const std::pair<const char*, const char*> rows[] = {
        {"version", "\"2.2.0\""}, {"name", "\"Scribane\""}, {"identifier", "\"com.vestrel.scribane\""},
        {"uskel_version", "\"1.0.0\""}, {"bundle_type", "null"}, {"supports_multiple_windows", "true"},
    };
    for (const auto& [command, reply] : rows) EXPECT_EQ(call(app, command, "{}").data(), reply) << command;
    AppFacility packaged({"S", "1", "i", "1.0.0", "deb", false}, sink);
    EXPECT_EQ(call(packaged, "bundle_type", "{}").data(), "\"deb\"");
    // A command outside its set is left unhandled rather than rejected.
    EXPECT_FALSE(call(app, "app_hide", "{}").handled);
}

TEST(AppFacility, ListenersOverChannels) {
    auto sink = std::make_shared<RecordingSink>();
    AppFacility app({"S", "1", "i", "1.0.0", std::nullopt, true}, sink);
    // Each notify of a registered event sends a callback script to channel 77 with the listener's
    // own rising index and the message embedded as JSON; events with no listener send nothing.
    EXPECT_EQ(call(app, "register_listener", R"({"event":"back-button","handler":"__CHANNEL__:77"})").data(), "null");
    app.notify("back-button", R"({"canGoBack":false})");
    app.notify("back-button", "null");
    app.notify("other", "null");
    ASSERT_EQ(sink->scripts.size(), 2u);
    EXPECT_EQ(callback_id(sink->scripts[0].second), 77u);
    EXPECT_EQ(callback_value(sink->scripts[0].second), R"({"index":0,"message":{"canGoBack":false}})");
    EXPECT_EQ(callback_value(sink->scripts[1].second), R"({"index":1,"message":null})");
    EXPECT_EQ(call(app, "remove_listener", R"({"event":"back-button","channelId":77})").data(), "null");
    EXPECT_EQ(app.listener_count(), 0u);

    // A channel lives in the document that made it: messages go there, and only it removes it.
    auto view = std::make_shared<testing::FakeWebview>();
    sink->scripts.clear();
    // Registered from document 9 of a webview: messages are sent to document 9, a remove from
    // document 10 leaves the listener in place, and only a remove from document 9 drops it.
    call(app, "register_listener", R"({"event":"back-button","handler":"__CHANNEL__:78"})", view, InvokePayload::Kind::Json, 9);
    app.notify("back-button", "null");
    EXPECT_EQ(sink->documents.back(), 9u);
    call(app, "remove_listener", R"({"event":"back-button","channelId":78})", view, InvokePayload::Kind::Json, 10);
    EXPECT_EQ(app.listener_count(), 1u);
    call(app, "remove_listener", R"({"event":"back-button","channelId":78})", view, InvokePayload::Kind::Json, 9);
    EXPECT_EQ(app.listener_count(), 0u);

    // Served after its document left: nothing is kept; a document leaving takes its channel.
    sink->gone.insert({"main", 11});
    call(app, "register_listener", R"({"event":"back-button","handler":"__CHANNEL__:79"})", view, InvokePayload::Kind::Json, 11);
    EXPECT_EQ(app.listener_count(), 0u);
    call(app, "register_listener", R"({"event":"back-button","handler":"__CHANNEL__:80"})", view, InvokePayload::Kind::Json, 12);
    sink->gone.insert({"main", 12});
    app.forget_gone_documents();
    EXPECT_EQ(app.listener_count(), 0u);

    // Handlers must have the "__CHANNEL__:{id}" form with a numeric id, and remove_listener needs
    // channelId; each error names the argument and the command.
    EXPECT_EQ(call(app, "register_listener", R"({"event":"back-button","handler":"77"})").error(),
              "invalid args `handler` for command `register_listener`: expected a channel (\"__CHANNEL__:{id}\"), found \"77\"");
    EXPECT_EQ(call(app, "register_listener", R"({"event":"back-button","handler":"__CHANNEL__:x"})").error(),
              "invalid args `handler` for command `register_listener`: invalid channel id in \"__CHANNEL__:x\"");
    EXPECT_EQ(call(app, "remove_listener", R"({"event":"back-button"})").error(),
              "invalid args `channelId` for command `remove_listener`: command remove_listener missing required key channelId");
}

// A decoder standing in for the toolkit's: "2x1" decodes to a 2x1 image, anything else fails.
Result<RgbaImage> fake_decode(std::string_view bytes) {
    // 8 bytes are width 2 x height 1 x 4 bytes of RGBA.
    if (bytes == "2x1") return RgbaImage::make(std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8), 2, 1);
    return make_error("unrecognised image format");
}

// A fresh table per test, shared by the image source and the resources facility, so ids start at 1
// in each test.
class ImageFacilityTest : public ::testing::Test {
protected:
    std::shared_ptr<ResourceTable> table = std::make_shared<ResourceTable>();
    ImageFacility images{std::make_shared<ImageSource>(table, fake_decode)};
    ResourcesFacility resources{table};
};

TEST_F(ImageFacilityTest, NewImageRoundTrips) {
    // The first image gets id 1. "rgba" returns its pixels as a raw body, byte for byte as given,
    // and "size" returns them as JSON.
    auto made = call(images, "new", R"({"rgba":[255,0,0,255,0,255,0,128],"width":2,"height":1})");
    ASSERT_TRUE(made.resolved()) << made.error();
    EXPECT_EQ(made.data(), "1");
    auto pixels = call(images, "rgba", R"({"rid":1})");
    ASSERT_TRUE(pixels.resolved());
    EXPECT_EQ(pixels.response->body, InvokeResponse::Body::Raw);
    EXPECT_EQ(pixels.data(), std::string("\xff\x00\x00\xff\x00\xff\x00\x80", 8));
    EXPECT_EQ(call(images, "size", R"({"rid":1})").data(), R"({"width":2,"height":1})");

    // After close, the id is unknown to both facilities, and a second close fails the same way.
    EXPECT_EQ(call(resources, "close", R"({"rid":1})").data(), "null");
    EXPECT_EQ(call(images, "size", R"({"rid":1})").error(), "resource id 1 not found");
    EXPECT_EQ(call(resources, "close", R"({"rid":1})").error(), "resource id 1 not found");
    // Ids are not reused.
    EXPECT_EQ(call(images, "from_bytes", R"({"bytes":[50,120,49]})").data(), "2");
}

TEST_F(ImageFacilityTest, BadPixelsAndBytes) {
    // The byte count must be width x height x 4 (1x1 needs 4), both sides must be at least 1, each
    // value must fit a byte, pixels must be an array, sides must be whole u32 numbers, and the
    // largest u32 squared is refused as too large.
    const std::pair<const char*, const char*> rows[] = {
        {R"({"rgba":[1,2,3],"width":1,"height":1})", "the rgba data of a 1x1 image must hold 4 bytes, not 3"},
        {R"({"rgba":[],"width":0,"height":0})", "an image needs a width and a height of at least 1, got 0x0"},
        {R"({"rgba":[1,2,3,256],"width":1,"height":1})", "invalid args `rgba.3` for command `new`: invalid type: integer `256`, expected u8"},
        {R"({"rgba":"AAAA","width":1,"height":1})", "invalid args `rgba` for command `new`: invalid type: string, expected a sequence of bytes"},
        {R"({"rgba":[1,2,3,4],"width":4294967295,"height":4294967295})", "a 4294967295x4294967295 image is too large"},
        {R"({"rgba":[1,2,3,4],"width":1.5,"height":1})", "invalid args `width` for command `new`: invalid type: floating point `1.5`, expected u32"},
    };
    // A 4294967295x2 image needs 4294967295 x 2 x 4 = 34359738360 bytes, which is past 32 bits, so
    // the size check must use a wider type.
    for (const auto& [payload, text] : rows) EXPECT_EQ(call(images, "new", payload).error(), text) << payload;
    // The byte count of a huge image is computed without overflow.
    EXPECT_EQ(call(images, "new", R"({"rgba":[1,2,3,4],"width":4294967295,"height":2})").error(),
              "the rgba data of a 4294967295x2 image must hold 34359738360 bytes, not 4");
    EXPECT_EQ(call(images, "from_bytes", R"({"bytes":[1,2]})").error(), "unrecognised image format");
    EXPECT_EQ(call(images, "rgba", R"({"rid":99})").error(), "resource id 99 not found");
    // No failing call left an entry behind in the table.
    EXPECT_EQ(table->size(), 0u);
}

TEST_F(ImageFacilityTest, FromPathReadsRegularFilesOnly) {
    // mkstemp makes a fresh file holding "2x1", which fake_decode accepts, so the read succeeds
    // with id 1.
    char name[] = "/tmp/uskel-image-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "2x1", 3), 3);
    close(fd);
    EXPECT_EQ(call(images, "from_path", std::string(R"({"path":")") + name + "\"}").data(), "1");
    std::remove(name);
    // Once the file is removed, the read error carries the system's message and errno 2.
    EXPECT_EQ(call(images, "from_path", std::string(R"({"path":")") + name + "\"}").error(),
              std::string("cannot read the image file \"") + name + "\": No such file or directory (os error 2)");
    // The path must be absolute and name a regular file: a character device and a directory are
    // both refused.
    EXPECT_EQ(call(images, "from_path", R"({"path":"/dev/zero"})").error(), "the image path \"/dev/zero\" is not a regular file");
    EXPECT_EQ(call(images, "from_path", R"({"path":"/tmp"})").error(), "the image path \"/tmp\" is not a regular file");
    EXPECT_EQ(call(images, "from_path", R"({"path":"relative.png"})").error(), "the image path \"relative.png\" is not absolute");
}

}  // namespace
}  // namespace scribane::uskel
