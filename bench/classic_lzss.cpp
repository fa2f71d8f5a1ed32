// The classic binary-tree LZSS coder as a small program of its own, for timing
// whole processes against `varnel2 encode`: classic_lzss IN OUT
#include <cstdio>
#include <vector>

#include "ClassicLzss.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: classic_lzss IN OUT\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) return 1;
  std::vector<uint8_t> data;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    data.insert(data.end(), buffer, buffer + n);
  std::fclose(in);
  varnel::bench::ClassicLzss classic;
  std::vector<uint8_t> stream;
  classic.Compress(data, stream);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) return 1;
  const bool ok = std::fwrite(stream.data(), 1, stream.size(), out) == stream.size();
  return std::fclose(out) == 0 && ok ? 0 : 1;
}
