// The encoder against the plain scan of the same rule, and the decoder against
// memcpy of the same output. Run: build/default/bench/codec_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "BruteForceEncoder.h"
#include "TestData.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/compressor/Encoder.h"
#include "varnel/demo/DemoRom.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace {

using Bytes = std::vector<uint8_t>;

// Any index other than 0 and 1 yields the glyph records, joined end to end. The callers cut that
// result into 32-byte pieces without checking for a remainder, so its total size must stay a
// multiple of 32.
Bytes Input(int which) {
  switch (which) {
    case 0:
      return varnel::testing::RandomBytes(65536 - 1, 1);
    case 1:
      return varnel::testing::EnglishLikeText(65536 - 1, 2);
    default: {
      Bytes glyphs;
      for (uint32_t g = 0; g < 256; ++g) {
        const Bytes r = varnel::demo::DemoGlyphRecord(g);
        glyphs.insert(glyphs.end(), r.begin(), r.end());
      }
      return glyphs;
    }
  }
}

// Valid for 0 to 2 only: unlike Input there is no fallback, and a larger index reads past the
// array.
const char* Name(int which) {
  static const char* const names[] = {"random 64 KB", "English-like 64 KB", "256 glyph records"};
  return names[which];
}

// 256 glyph records are compressed one record at a time, as the utility does.
Bytes CompressAll(int which, bool brute) {
  const Bytes data = Input(which);
  if (which != 2) {
    return brute ? varnel::testing::BruteForceCompress(data) : CompressLzss(data);
  }
  Bytes all;
  // One encoder serves all the records, as in BM_Encode, so state carried over from one record
  // into the next would show up as a difference from the plain scan.
  LzssEncoder encoder;
  Bytes stream;
  for (size_t at = 0; at < data.size(); at += 32) {
    const std::span<const uint8_t> record(data.data() + at, 32);
    if (brute) {
      stream = varnel::testing::BruteForceCompress(record);
    } else {
      encoder.Compress(record, stream);
    }
    // The whole of stream is appended, so Compress has to replace what the previous record left
    // there.
    all.insert(all.end(), stream.begin(), stream.end());
  }
  return all;
}

// Ends the process with status 1 at the first input whose streams differ, so no timings are
// printed for an encoder that breaks the rule.
void CheckIdentical() {
  for (int which = 0; which < 3; ++which) {
    if (CompressAll(which, false) != CompressAll(which, true)) {
      std::fprintf(stderr, "encoder output differs from the plain scan on %s\n", Name(which));
      std::exit(1);
    }
  }
  std::fprintf(stderr, "encoder output identical to the plain scan on all three inputs\n");
}

// The input, the encoder and the output vector are set up outside the timed loop and reused by
// every iteration.
void BM_Encode(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Bytes data = Input(which);
  LzssEncoder encoder;
  Bytes stream;
  for (auto _ : state) {
    if (which != 2) {
      encoder.Compress(data, stream);
    } else {
      for (size_t at = 0; at < data.size(); at += 32) {
        encoder.Compress(std::span<const uint8_t>(data.data() + at, 32), stream);
      }
    }
    benchmark::DoNotOptimize(stream.data());
  }
  state.SetLabel(Name(which));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_EncodeBruteForce(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Bytes data = Input(which);
  for (auto _ : state) {
    if (which != 2) {
      benchmark::DoNotOptimize(varnel::testing::BruteForceCompress(data).data());
    } else {
      for (size_t at = 0; at < data.size(); at += 32) {
        benchmark::DoNotOptimize(
            varnel::testing::BruteForceCompress(std::span<const uint8_t>(data.data() + at, 32))
                .data());
      }
    }
  }
  state.SetLabel(Name(which));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

// The decoder on a whole block of each input; throughput is output bytes.
// 64 KB of random bytes cannot form one block (their stream outgrows the 16-bit
// length), so the random block holds the 58,000 bytes that still fit.
Bytes DecodeInput(int which) {
  Bytes data = Input(which);
  // A literal costs its byte plus one flag bit, so data without matches grows by an eighth: 58,000
  // bytes become about 65,250, under the limit of 65,535, while 65,535 bytes would become about
  // 73,700.
  if (which == 0) data.resize(58000);
  return data;
}

void BM_Decode(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Bytes data = DecodeInput(which);
  const Bytes block = MakeCompressedBlock(data, 3);
  // An empty result means that no block could be made; returning here keeps the decoder from being
  // timed on nothing.
  if (block.empty()) {
    state.SkipWithError("input does not form a block");
    return;
  }
  auto work = std::make_unique<WorkRam>();
  for (auto _ : state) {
    const auto r = DecodeBlock(ImageView(block), 0, *work);
    benchmark::DoNotOptimize(r.length);
    benchmark::DoNotOptimize(work->dataArea());
  }
  state.SetLabel(Name(which));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

// Copies the same trimmed inputs into the same kind of work area as BM_Decode, which makes the two
// throughputs directly comparable.
void BM_Memcpy(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Bytes data = DecodeInput(which);
  auto work = std::make_unique<WorkRam>();
  for (auto _ : state) {
    std::memcpy(work->dataArea(), data.data(), data.size());
    // Makes the compiler treat the copied bytes as read, so it cannot drop the repeated copies.
    benchmark::ClobberMemory();
  }
  state.SetLabel(Name(which));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

// DenseRange includes both ends, giving inputs 0, 1 and 2. A further input needs these ranges, the
// names and the loop in CheckIdentical extended together.
BENCHMARK(BM_Encode)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeBruteForce)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Runs before the arguments are parsed, so a filter that selects a single benchmark still checks
  // all three inputs.
  CheckIdentical();
  benchmark::Initialize(&argc, argv);
  // Initialize has taken the flags it knows out of argv; whatever is left is reported and ends the
  // run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
