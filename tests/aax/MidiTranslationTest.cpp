#include "MidiTranslation.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Quarvel;

namespace {

TEST (MidiTranslation, TakesEachMessagesLengthFromItsStatusByte)
{
    const std::pair<uint8_t, int> cases[] = {
        { 0x00, 0 }, { 0x7F, 0 },                                       // data bytes begin no message
        { 0x80, 3 }, { 0x9F, 3 }, { 0xA5, 3 }, { 0xB0, 3 },             // notes, pressure, controllers
        { 0xC3, 2 }, { 0xDF, 2 }, { 0xE0, 3 }, { 0xEF, 3 },             // program, channel pressure, bend
        { 0xF0, 0 }, { 0xF7, 0 },                                       // system exclusive and its end
        { 0xF1, 2 }, { 0xF2, 3 }, { 0xF3, 2 }, { 0xF6, 1 },             // system common
        { 0xF4, 0 }, { 0xF5, 0 }, { 0xF9, 0 }, { 0xFD, 0 },             // undefined
        { 0xF8, 1 }, { 0xFA, 1 }, { 0xFB, 1 }, { 0xFC, 1 }, { 0xFE, 1 }, { 0xFF, 1 }, // real time
    };

    for (const auto& [status, length] : cases)
        EXPECT_EQ (MidiMessageLength (status), length) << std::hex << int (status);
}

} // namespace
