#pragma once

#include <memory>

namespace standalone {

class Application;
class Toolbar;

/** Makes the toolbar above the plug-in's editor. */
class ToolbarFactory
{
public:
    virtual ~ToolbarFactory() = default;

    /** A new toolbar for the application (which may be null), not yet initialised. */
    virtual std::unique_ptr<Toolbar> createToolbar (Application* application) = 0;
};

/** Makes the shell's own toolbar: settings, panic and the CPU meter. */
class DefaultToolbarFactory : public ToolbarFactory
{
public:
    std::unique_ptr<Toolbar> createToolbar (Application* application) override;
};

} // namespace standalone
