#pragma once

#include <filesystem>
#include <vector>

namespace vornix::os {

/** The folder where applications keep data shared by all their users' sessions; the
    per-user XDG data folder ($XDG_DATA_HOME, else ~/.local/share). Not created here. */
std::filesystem::path getCommonAppDataFolder();

/** The folder where programs keep the user's own state that outlives a session, such as
    logs: $XDG_STATE_HOME, else ~/.local/state. Not created here. */
std::filesystem::path getUserStateFolder();

/** The XDG configuration folders in search order: the user's ($XDG_CONFIG_HOME, else
    ~/.config) first, then the system's ($XDG_CONFIG_DIRS, else /etc/xdg). Unset, empty
    and relative values count as absent. */
std::vector<std::filesystem::path> getConfigFolders();

} // namespace vornix::os
