#include "sector_trailer.h"

#include <algorithm>

namespace tavik::card {
namespace {

template <typename Out>
Out Slice(const Block& trailer, int offset) {
  Out out{};
  std::copy_n(trailer.begin() + offset, out.size(), out.begin());
  return out;
}

}  // namespace

Key KeyAOf(const Block& trailer) { return Slice<Key>(trailer, kTrailerKeyA); }
AccessBytes AccessBytesOf(const Block& trailer) { return Slice<AccessBytes>(trailer, kTrailerAccess); }
Key KeyBOf(const Block& trailer) { return Slice<Key>(trailer, kTrailerKeyB); }

Block MakeTrailer(const Key& key_a, const AccessBytes& access, const Key& key_b) {
  Block trailer{};
  std::copy(key_a.begin(), key_a.end(), trailer.begin() + kTrailerKeyA);
  std::copy(access.begin(), access.end(), trailer.begin() + kTrailerAccess);
  std::copy(key_b.begin(), key_b.end(), trailer.begin() + kTrailerKeyB);
  return trailer;
}

}  // namespace tavik::card
