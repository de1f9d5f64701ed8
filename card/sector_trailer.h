// The parts of a sector trailer: key A (bytes 0..5), access bytes (6..9),
// key B (10..15).
#pragma once

#include "access_text.h"
#include "card_image.h"

namespace tavik::card {

Key KeyAOf(const Block& trailer);
AccessBytes AccessBytesOf(const Block& trailer);
Key KeyBOf(const Block& trailer);
Block MakeTrailer(const Key& key_a, const AccessBytes& access, const Key& key_b);

}  // namespace tavik::card
