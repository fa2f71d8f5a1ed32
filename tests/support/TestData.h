/*
 * Builds repeatable test input of two kinds, random bytes and word text; each generator seeds an
 * mt19937 of its own, so equal arguments give equal bytes.
 */
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace varnel::testing {

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed, unsigned alphabet = 256) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  // The alphabet is a divisor and must not be 0; a small one leaves only the values below it, so
  // repeats become frequent.
  for (auto& b : v) b = static_cast<uint8_t>(rng() % alphabet);
  return v;
}

// Text made of common English words, with punctuation and line breaks.
inline std::vector<uint8_t> EnglishLikeText(size_t n, uint32_t seed) {
  static const char* const kWords[] = {
      "the",       "of",       "and",    "to",     "in",    "a",     "is",      "that",   "for",
      "it",        "as",       "was",    "with",   "be",    "by",    "on",      "not",    "he",
      "I",         "this",     "are",    "or",     "his",   "from",  "at",      "which",  "but",
      "have",      "an",       "had",    "they",   "you",   "were",  "their",   "one",    "all",
      "we",        "can",      "her",    "has",    "there", "been",  "if",      "more",   "when",
      "will",      "would",    "who",    "so",     "no",    "sword", "village", "castle", "forest",
      "king",      "princess", "dragon", "potion", "inn",   "gold",  "journey", "north",  "welcome",
      "traveller", "Varnel",   "key",    "door",   "night"};
  std::mt19937 rng(seed);
  std::string text;
  while (text.size() < n) {
    const char* word = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
    text += word;
    const unsigned r = rng() % 20;
    // Of the 20 values of r, one each gives ". ", ", " and "!\n"; the other 17 give a plain space.
    text += r == 0 ? ". " : r == 1 ? ", " : r == 2 ? "!\n" : " ";
  }
  // The last word may overshoot n, so the cut can fall inside it.
  text.resize(n);
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace varnel::testing
