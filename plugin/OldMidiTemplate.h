#pragma once

namespace vornix {

class ControlManager;
class Preferences;
class ProductPaths;

/**
    Turns the MIDI template of the product's earlier version, once per machine, into a
    control map named "Imported old-style MIDI template": the preference "configimported"
    records that the import ran, even when there was no template to read.

    The template is text: pairs of a parameter's file key and a controller number, separated
    by white space. Numbers 0 to 127 are MIDI controllers, 128 to 16,511 non-registered
    parameter numbers 0 to 16,383 (stored as 128 plus the number); a pair with any other
    number, or with a key that names no parameter, is skipped.
*/
void importOldMidiTemplate (Preferences& preferences, const ProductPaths& paths, ControlManager& controls);

} // namespace vornix
