#pragma once

// What the tests of a new user's first names share: the words of the boxes, a name too long
// for a field, and the menus an editor in this process shows on the user's store.

#include <string>
#include <vector>

namespace vornix::test {

using Lines = std::vector<std::string>;

inline constexpr char kUnableToRename[] = "Unable to rename";
inline constexpr char kFactoryPresets[] = "You cannot rename factory presets";
inline constexpr char kAllBank[] = "The \"All\" bank shows the presets of every bank together and has no name of its own to "
                                   "change. To rename a bank, choose it in the bank menu.";

/** A name of 40 allowed characters, and the 31 of it that a name may hold. */
inline const std::string kFortyCharacters = "Forty_characters_of_a_name_typed_in_full";
inline const std::string kThirtyOne = kFortyCharacters.substr (0, 31);

/** The menus of an editor opened in this process on the user's store, where the plug-in
    starts: its preset menu, and the preset menu that the bank menu opens through path (a
    bank's name, a sub-bank's), as entriesOf reads them. */
struct StartUpMenus
{
    Lines presetMenu;
    Lines presetMenuAt;
};

StartUpMenus readStartUpMenus (const Lines& path);

} // namespace vornix::test
