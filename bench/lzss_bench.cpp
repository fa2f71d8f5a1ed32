// Our encoder against the classic binary-tree LZSS coder (ClassicLzss.h) on
// 56 KB of random bytes, 64 KB of English-like text and 64 KB of random 0x00/0x01
// bytes (where chains of candidates sharing their first bytes grow long), one
// run in one process.
// Before timing, both streams are decoded by their own decoders and compared
// with the input; the program exits 1 if either coder is wrong.
// Run: build/default/bench/lzss_bench; `lzss_bench --write-inputs DIR` writes the
// three inputs as random56k.bin, text64k.txt and binary64k.bin for the whole-process timing
// (process_bench.sh) and exits.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ClassicLzss.h"
#include "TestData.h"
#include "varnel/common/BlockCodec.h"
#include "varnel/common/ImageView.h"
#include "varnel/common/WorkRam.h"
#include "varnel/compressor/Encoder.h"

using namespace varnel::common;
using namespace varnel::comp;

namespace {

using Bytes = std::vector<uint8_t>;

// 56 KB of random bytes still form one block (their stream stays under the
// 16-bit length); 65,535 bytes are the most a block holds.
constexpr int kInputs = 3;

Bytes Input(int which) {
  switch (which) {
    case 0:
      return varnel::testing::RandomBytes(56 * 1024, 1);
    case 1:
      return varnel::testing::EnglishLikeText(65535, 2);
    default:
      return varnel::testing::RandomBytes(65535, 3, 2);
  }
}

const char* Name(int which) {
  static const char* const kNames[kInputs] = {"random 56 KB", "English-like 64 KB",
                                              "random 0x00/0x01 64 KB"};
  return kNames[which];
}

const char* FileName(int which) {
  static const char* const kFiles[kInputs] = {"/random56k.bin", "/text64k.txt", "/binary64k.bin"};
  return kFiles[which];
}

void CheckBothCode() {
  for (int which = 0; which < kInputs; ++which) {
    const Bytes data = Input(which);
    const Bytes block = MakeCompressedBlock(data, kBlockLzss);
    auto work = std::make_unique<WorkRam>();
    const DecodeResult decoded = DecodeBlock(ImageView(block), 0, *work);
    const auto ours = work->data(decoded.length);
    if (!decoded.ok() || !std::equal(ours.begin(), ours.end(), data.begin(), data.end())) {
      std::fprintf(stderr, "our encoder does not round-trip %s\n", Name(which));
      std::exit(1);
    }
    varnel::bench::ClassicLzss classic;
    Bytes stream;
    classic.Compress(data, stream);
    if (varnel::bench::ClassicLzssExpand(stream) != data) {
      std::fprintf(stderr, "the classic coder does not round-trip %s\n", Name(which));
      std::exit(1);
    }
    std::fprintf(stderr, "%s: our stream %zu bytes, classic stream %zu bytes\n", Name(which),
                 block.size() - kBlockHeaderSize, stream.size());
  }
}

void BM_Ours(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Bytes data = Input(which);
  LzssEncoder encoder;
  Bytes stream;
  for (auto _ : state) {
    encoder.Compress(data, stream);
    benchmark::DoNotOptimize(stream.data());
  }
  state.SetLabel(Name(which));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_Classic(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Bytes data = Input(which);
  auto classic = std::make_unique<varnel::bench::ClassicLzss>();
  Bytes stream;
  for (auto _ : state) {
    classic->Compress(data, stream);
    benchmark::DoNotOptimize(stream.data());
  }
  state.SetLabel(Name(which));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

BENCHMARK(BM_Ours)->DenseRange(0, kInputs - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Classic)->DenseRange(0, kInputs - 1)->Unit(benchmark::kMicrosecond);

bool WriteInputs(const std::string& dir) {
  for (int which = 0; which < kInputs; ++which) {
    const Bytes data = Input(which);
    const std::string path = dir + FileName(which);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    if (std::fclose(f) != 0 || !ok) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-inputs") return WriteInputs(argv[2]) ? 0 : 1;
  CheckBothCode();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
