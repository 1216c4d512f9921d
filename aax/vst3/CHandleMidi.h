#pragma once

class AAX_IMIDINode;

namespace Quarvel {

class CVST3Loader;

/**
    Translates the AAX MIDI input of one block for a VST 3 plug-in: notes and poly pressure
    become events of the block's event list; controllers, channel pressure and pitch bend
    become points of the parameters that the plug-in maps them to; a program change becomes
    a point of the channel's program-change parameter. The controller hears of every point
    through its queue, never from the render thread.

    A packet acts only when it holds the whole message that its status byte begins (its
    length follows from the status, not from the packet); system messages, system exclusive
    among them, are not passed on.
*/
class CHandleMidi
{
public:
    /** Called once per block on the render thread; allocates, locks and logs nothing (unless
        the log is configured). */
    static void PushInputMidiEvents (AAX_IMIDINode* input, CVST3Loader& loader) noexcept;
};

} // namespace Quarvel
