/*
 * Compresses bytes into groups of a flag byte and up to eight items, taking at each position the
 * longest earlier match of at most 18 bytes within 4096, the farthest on a tie, or a literal when
 * under 3 match.
 */
#include "BruteForceEncoder.h"

#include <algorithm>
#include <cstring>

namespace varnel::testing {

std::vector<uint8_t> BruteForceCompress(std::span<const uint8_t> data) {
  const long d = static_cast<long>(data.size());
  std::vector<uint8_t> buf;
  buf.reserve(data.size() + 1);
  buf.push_back(0);
  buf.insert(buf.end(), data.begin(), data.end());
  std::vector<uint8_t> out(data.size() + data.size() / 8 + 2, 0);
  size_t flagPos = 0;
  size_t w = 1;
  long cur = 1;
  while (cur <= d) {
    unsigned flags = 0;
    int slots = 8;
    while (slots > 0) {
      --slots;
      long best = 0;
      long bestPos = 0;
      for (long j = std::max(0L, cur - 4096); j <= cur - 1; ++j) {
        long k = 0;
        while (k < 18 && cur + k <= d && buf[j + k] == buf[cur + k]) ++k;
        if (k > best) {
          best = k;
          bestPos = j;
          if (best == 18) break;
        }
      }
      if (best < 3) {
        out[w++] = buf[cur];
        ++cur;
        flags = ((flags >> 1) | 0x80) & 0xFF;
      } else {
        // Positions count from 1 and are stored less 19, modulo 4096: a match of 3 at position 1
        // gives 0xFEE, written as EE F0.
        const unsigned v = static_cast<unsigned>(bestPos - 19) & 0xFFF;
        out[w++] = static_cast<uint8_t>(v & 0xFF);
        out[w++] = static_cast<uint8_t>(((v >> 8) << 4) | static_cast<unsigned>(best - 3));
        cur += best;
        flags >>= 1;
      }
      if (cur > d) {
        // Brings a short group's first flag down to bit 0.
        flags >>= slots;
        break;
      }
    }
    out[flagPos] = static_cast<uint8_t>(flags);
    flagPos = w;
    ++w;
  }
  out.resize(flagPos);
  return out;
}

}  // namespace varnel::testing
