// Writing and reading whole documents through handle_document_command (payload decoding and
// reply encoding included) against plain write(2)/read(2) of the same bytes, in one run; and
// the JSON string form of a text against a plain copy of it.
// The write through the command flushes the new file to disk before renaming it; the
// "NoFsync" variant swaps the flush out to show what it costs, and PlainWriteFsync is the
// matching baseline.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <malloc.h>

#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "commands/document_command.hpp"
#include "commands/json_string_in_place.hpp"
#include "fixtures/call_fixture.hpp"
#include "fixtures/temp_folder.hpp"
#include "os/posix/file_calls.hpp"
#include "support/json_string.hpp"

namespace {

using scribane::testing::CallRig;

// Markdown-like text: short lines, a few characters that need escaping in JSON.
std::string make_document(std::size_t size) {
    static const std::string line = "Some *Markdown* text with \"quotes\", a tab\tand words; then a line end.\n";
    std::string text;
    text.reserve(size);
    while (text.size() + line.size() <= size) {
        text += line;
    }
    text.append(size - text.size(), 'x');
    return text;
}

scribane::testing::TempFolder& folder() {
    static scribane::testing::TempFolder temp;
    return temp;
}

void plain_write(benchmark::State& state, bool flush) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string text = make_document(size);
    const std::string path = folder() / "plain.md";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd, text.data() + done, size - done);
            if (n <= 0) {
                std::abort();
            }
            done += static_cast<std::size_t>(n);
        }
        if (flush) {
            ::fsync(fd);
        }
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_PlainWrite(benchmark::State& state) { plain_write(state, false); }
void BM_PlainWriteFsync(benchmark::State& state) { plain_write(state, true); }

void command_write(benchmark::State& state, bool flush) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string path = folder() / "command.md";
    const std::string payload = R"({"path":)" + scribane::json_string(path) + R"(,"content":)" +
                                scribane::json_string(make_document(size)) + "}";
    auto calls = scribane::os::posix::real_file_calls();
    if (!flush) {
        calls.fsync = [](int) { return 0; };
    }
    const scribane::os::posix::ScopedFileCalls scoped(calls);
    for (auto _ : state) {
        state.PauseTiming();
        CallRig rig;
        // The bridge hands over a fresh payload, copied with room for the JSON reader's padding.
        std::string copy;
        copy.reserve(payload.size() + 64);
        copy = payload;
        auto call = rig.call("write_text_file", std::move(copy));
        state.ResumeTiming();
        benchmark::DoNotOptimize(scribane::commands::handle_document_command(std::move(call)));
        if (!rig.reply->resolved()) {
            state.SkipWithError("write failed");
        }
        state.PauseTiming();
        rig.reply.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_WriteTextFile(benchmark::State& state) { command_write(state, true); }
void BM_WriteTextFileNoFsync(benchmark::State& state) { command_write(state, false); }

std::string prepare_read_file(std::size_t size) {
    const std::string path = folder() / ("read-" + std::to_string(size) + ".md");
    scribane::testing::write_bytes(path, make_document(size));
    return path;
}

void BM_PlainRead(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string path = prepare_read_file(size);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        ::fstat(fd, &info);
        std::string buffer;
        buffer.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_ReadTextFile(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string payload = R"({"path":)" + scribane::json_string(prepare_read_file(size)) + "}";
    for (auto _ : state) {
        CallRig rig;
        benchmark::DoNotOptimize(scribane::commands::handle_document_command(rig.call("read_text_file", payload)));
        if (!rig.reply->resolved()) {
            state.SkipWithError("read failed");
        }
        benchmark::DoNotOptimize(rig.reply->response.data.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// The baseline of the string form: the text copied as it is.
void BM_CopyText(benchmark::State& state) {
    const std::string text = make_document(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string copy(text);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_JsonString(benchmark::State& state) {
    const std::string text = make_document(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string json = scribane::json_string(text);
        benchmark::DoNotOptimize(json.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// As the document read does it: the text already in the buffer after its opening quote.
void BM_JsonStringInPlace(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string text = "\"" + make_document(size);
    for (auto _ : state) {
        state.PauseTiming();
        std::string buffer;
        buffer.reserve(text.size() + size / 8 + 64);
        buffer = text;
        state.ResumeTiming();
        benchmark::DoNotOptimize(scribane::commands::finish_json_string_in_place(buffer));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

constexpr std::int64_t mebibyte = 1 << 20;

// An error text, and a document.
#define TEXT_SIZES ->Arg(80)->Arg(mebibyte)
BENCHMARK(BM_CopyText) TEXT_SIZES;
BENCHMARK(BM_JsonString) TEXT_SIZES;
BENCHMARK(BM_JsonStringInPlace)->Arg(mebibyte);

#define DOCUMENT_SIZES ->Arg(mebibyte)->Arg(64 * mebibyte)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)
BENCHMARK(BM_PlainWrite) DOCUMENT_SIZES;
BENCHMARK(BM_WriteTextFileNoFsync) DOCUMENT_SIZES;
BENCHMARK(BM_PlainWriteFsync) DOCUMENT_SIZES;
BENCHMARK(BM_WriteTextFile) DOCUMENT_SIZES;
BENCHMARK(BM_PlainRead) DOCUMENT_SIZES;
BENCHMARK(BM_ReadTextFile) DOCUMENT_SIZES;

}  // namespace

// Fresh pages are very costly on some virtual machines (a host fault each), which would charge
// every run for the allocator handing the payload's memory back. Keeping freed memory in the
// heap measures the commands, not the page churn; main() of the program may do the same.
int main(int argc, char** argv) {
    if (std::getenv("BENCH_DEFAULT_MALLOC") == nullptr) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
