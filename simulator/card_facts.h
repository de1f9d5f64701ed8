// The card facts the virtual reader works with, from the card library
// (tavik::card), named here so the reader's code and its users keep
// writing sim::Block, sim::DecodeValueBlock and so on.
#pragma once

#include "access_conditions.h"
#include "card_image.h"
#include "dump_file.h"
#include "value_block.h"

namespace tavik::sim {

// card_image.h
using card::Block;
using card::CardImage;
using card::IsTrailer;
using card::Key;
using card::KeyType;
using card::kAtqa;
using card::kBlockCount;
using card::kBlockSize;
using card::kBlocksPerSector;
using card::kCardSize;
using card::kSak;
using card::kSectorCount;
using card::kTrailerAccess;
using card::kTrailerKeyA;
using card::kTrailerKeyB;
using card::SectorOf;
using card::TrailerOf;
using card::Uid;

// access_conditions.h
using card::AccessCodes;
using card::DataBlockAllows;
using card::DataOp;
using card::DecodeAccessBits;
using card::EncodeAccessBits;
using card::KeyBReadable;
using card::TrailerAllowsRead;
using card::TrailerAllowsWrite;
using card::TrailerPart;

// value_block.h
using card::DecodeValueBlock;
using card::EncodeValueBlock;
using card::ValueBlock;

// dump_file.h
using card::LoadDumpFile;
using card::SaveDumpFile;

}  // namespace tavik::sim
