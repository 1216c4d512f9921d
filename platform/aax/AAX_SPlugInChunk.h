#pragma once

#include "AAX.h"

#include <cstddef>

/**
    A state chunk as host and plug-in pass it: a 56-byte header and the chunk's data behind
    it. fSize counts the data bytes. The host makes room for GetChunkSize data bytes behind
    the header, and on GetChunk fSize tells the plug-in how many that is.
*/
struct AAX_SPlugInChunk
{
    int32_t fSize;
    int32_t fVersion;
    AAX_CTypeID fManID;
    AAX_CTypeID fProdID;
    AAX_CTypeID fPlugID;
    AAX_CTypeID fChunkID;
    unsigned char fName[32];
    char fData[1];
};

/** The bytes before a chunk's data. */
constexpr size_t kAAX_ChunkHeaderSize = offsetof (AAX_SPlugInChunk, fData);

static_assert (kAAX_ChunkHeaderSize == 56, "a chunk's data starts at byte 56");
