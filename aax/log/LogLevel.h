#pragma once

#include <optional>
#include <string_view>

namespace Quarvel {

/** How grave a log entry is; a category's threshold writes its level and every graver one. */
enum class LogLevel : int
{
    Debug = 0,
    Info,
    Notice,
    Warning,
    Error,
    Except,
    Assert
};

/** The levels' names, in level order: the words of "log.conf" and of each line. */
inline constexpr std::string_view kLogLevelNames[] = { "debug", "info", "notice", "warning", "error", "except", "assert" };

inline std::string_view LogLevelName (LogLevel level) noexcept
{
    return kLogLevelNames[static_cast<int> (level)];
}

/** The level of that exact name (case matters), or none. */
inline std::optional<LogLevel> FindLogLevel (std::string_view name) noexcept
{
    for (int i = 0; i < static_cast<int> (std::size (kLogLevelNames)); ++i)
        if (kLogLevelNames[i] == name)
            return static_cast<LogLevel> (i);

    return std::nullopt;
}

} // namespace Quarvel
