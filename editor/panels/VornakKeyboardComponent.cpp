/*
 * Maps mouse positions to notes, plays them on the instrument, and draws the keys lit by the notes
 * reported back. The two paths are separate: the mouse handlers send notes and track heldNote,
 * while the key states change through noteOnDisplay and noteOffDisplay, so a pressed key lights
 * only once its note is announced. The strip table, read once, fixes the order shared by the
 * bitmaps and the drawing.
 */
#include "VornakKeyboardComponent.h"

#include "BitmapCache.h"
#include "InstrumentInterface.h"
#include "KeyboardGeometry.h"
#include "PanelTables.h"
#include "TableFile.h"
#include "VornakGuiInterface.h"

#include <algorithm>

namespace vornix {

namespace {

constexpr int kVelocity = 64;
/** Seven white keys to the octave. */
constexpr float kOneSeventh = 0.14285715f;

/** Semitones above the octave's first key of the m-th key zone, in the front and black rows. */
constexpr int kFrontRowSemitones[7] = { 0, 2, 4, 5, 7, 9, 11 };
// These add to a base one semitone higher, giving 1, 3, 3, 6, 8, 10, 10: the zones of the third
// and seventh white keys, which have no black key to their right, repeat the black key before
// them.
constexpr int kBlackRowSemitones[7] = { 0, 2, 2, 5, 7, 9, 9 };

/** The strips are the "keys" pictures of the resource table, whose arguments name their
    notes and place. */
std::vector<VornakKeyboardComponent::KeyStrip> readKeyStrips()
{
    std::vector<VornakKeyboardComponent::KeyStrip> strips;
    for (const resources::PictureEntry& picture : pictureTable())
    {
        if (picture.picture != resources::PictureKind::keys)
            continue;
        VornakKeyboardComponent::KeyStrip strip;
        strip.bitmap = picture.number();
        strip.a = picture.arguments.a;
        strip.b = picture.arguments.b;
        strip.c = picture.arguments.c;
        // No y is read, so each strip keeps y = 0 and stands at the keyboard's top edge.
        strip.x = picture.arguments.x;
        strip.width = picture.width;
        strip.height = picture.height;
        strips.push_back (strip);
    }
    return strips;
}

} // namespace

int noteFromKeyboardPosition (int x, int y, int w, int h)
{
    namespace keyboard = resources::keyboard;
    const float f = keyboard::frontRowPosition (x, y, w, h);

    const bool frontRow = y >= keyboard::frontRow;
    float k = (f - (frontRow ? keyboard::whiteRowStart : keyboard::blackRowStart)) * keyboard::whiteKeysPerPixel;
    // Far outside the picture (or for a degenerate size) k may be huge or not a number;
    // anything past a few octaves clamps to the same end of the keyboard.
    if (! (k > -100.0f))
        k = -100.0f;
    k = std::min (k, 100.0f);

    // In the front row k = 9.4 gives octave 1 and m = 2, so the note is 36 + 12 + 4 = 52; in the
    // black row the same k gives 36 + 1 + 12 + 2 = 51.
    const int octave = (int) (k * kOneSeventh);
    const int m = (int) (k - (float) (7 * octave));
    const int* semitones = frontRow ? kFrontRowSemitones : kBlackRowSemitones;
    // The casts truncate toward zero, so a negative k can give a negative m; the test keeps it
    // from indexing the table, and the clamp below brings the note into range.
    const int offset = m >= 1 && m <= 6 ? semitones[m] : 0;
    const int note = keyboard::lowestNote + (frontRow ? 0 : 1) + 12 * octave + offset;
    return std::clamp (note, keyboard::lowestNote, keyboard::highestNote);
}

//==============================================================================
VornakKeyboardComponent::VornakKeyboardComponent (InstrumentInterface* instrumentInterface, VornakGuiInterface* guiInterface)
    : instrument (instrumentInterface), gui (guiInterface)
{
    int right = 0, bottom = 0;
    for (const KeyStrip& strip : keyStrips())
    {
        // Pushed in strip order, since draw pairs bitmaps[i] with strips[i].
        bitmaps.push_back (getCachedBitmap (strip.bitmap));
        right = std::max (right, strip.x + strip.width);
        bottom = std::max (bottom, strip.y + strip.height);
    }
    setBounds (0, 0, right, bottom);
    if (gui != nullptr)
        gui->setKeyboardListener (this);
}

VornakKeyboardComponent::~VornakKeyboardComponent()
{
    // A keyboard made since (a reopened editor) keeps its registration.
    if (gui != nullptr && gui->getKeyboardListener() == this)
        gui->setKeyboardListener (nullptr);
    if (heldNote != kNoNote && instrument != nullptr)
        instrument->releaseNote (heldNote);
}

const std::vector<VornakKeyboardComponent::KeyStrip>& VornakKeyboardComponent::keyStrips()
{
    static const std::vector<KeyStrip> strips = readKeyStrips();
    return strips;
}

//==============================================================================
void VornakKeyboardComponent::noteOnDisplay (int note)
{
    setState (note, true);
}

void VornakKeyboardComponent::noteOffDisplay (int note)
{
    setState (note, false);
}

void VornakKeyboardComponent::setState (int note, bool lit)
{
    // Returning on an unchanged state also saves a repaint when a note is announced twice.
    if (note < 0 || note >= (int) states.size() || (states[(std::size_t) note] != 0) == lit)
        return;
    states[(std::size_t) note] = lit ? 1 : 0;
    invalidate();
}

bool VornakKeyboardComponent::isLit (int note) const noexcept
{
    return note >= 0 && note < (int) states.size() && states[(std::size_t) note] != 0;
}

//==============================================================================
void VornakKeyboardComponent::draw (CDrawContext* context, int originX, int originY)
{
    const auto& strips = keyStrips();
    for (std::size_t i = 0; i < strips.size(); ++i)
    {
        const KeyStrip& strip = strips[i];
        // The frames are stacked downward in the bitmap. With a and c lit the frame is 4 + 1 = 5
        // and the source starts at row 5 * height; where b and c are the same note they switch
        // together, giving 0, 3, 4 or 7.
        const int frame = 4 * (int) isLit (strip.a) + 2 * (int) isLit (strip.b) + (int) isLit (strip.c);
        const CRect destination (originX + strip.x, originY + strip.y, originX + strip.x + strip.width,
                                 originY + strip.y + strip.height);
        bitmaps[i]->draw (context, destination, CPoint (0, frame * strip.height));
    }
}

//==============================================================================
bool VornakKeyboardComponent::onMouseDown (int px, int py, long)
{
    // A press that arrives while a note is still held, with no release between, would otherwise
    // lose track of that note and never release it.
    if (heldNote != kNoNote && instrument != nullptr)
        instrument->releaseNote (heldNote);
    heldNote = noteFromKeyboardPosition (px, py, width, height);
    if (instrument != nullptr)
        instrument->playNote (heldNote, kVelocity);
    return true;
}

bool VornakKeyboardComponent::onMouseDrag (int px, int py, long)
{
    if (heldNote == kNoNote)
        return true;
    const int note = noteFromKeyboardPosition (px, py, width, height);
    if (note != heldNote && instrument != nullptr)
    {
        // The release comes while heldNote still names the old note; moves within one key do not
        // play it again.
        instrument->releaseNote (heldNote);
        heldNote = note;
        instrument->playNote (note, kVelocity);
    }
    return true;
}

bool VornakKeyboardComponent::onMouseUp (int, int, long)
{
    if (heldNote != kNoNote && instrument != nullptr)
        instrument->releaseNote (heldNote);
    // Cleared so that neither the next press nor the destructor releases the note a second time.
    heldNote = kNoNote;
    return true;
}

} // namespace vornix
