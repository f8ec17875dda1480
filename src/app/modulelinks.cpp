#include "modulelinks.h"

#include "platform/modules.h"
#include "ui/components.h"
#include "updatesettings.h"

namespace tessaly {

std::unique_ptr<HelpViewer> openHelpModule()
{
    return std::unique_ptr<HelpViewer>(moduleFunction<HelpViewer *()>(QStringLiteral("help"), "tessaly_make_help_viewer")());
}

// The window's parts (ui/components.h), as this program has them: from its
// modules, the update component with the program's own settings.
std::unique_ptr<UpdateComponent> openUpdateComponent(QObject *owner, std::function<void()> endApplication)
{
    auto *make = moduleFunction<UpdateComponentEntry>(QStringLiteral("update"), kUpdateComponentEntry);
    std::unique_ptr<UpdateComponent> component(make(owner, std::move(endApplication)));
    component->applySettings(programUpdateSettings());
    return component;
}

std::unique_ptr<PrintComponent> openPrintComponent()
{
    return std::unique_ptr<PrintComponent>(moduleFunction<PrintComponentEntry>(QStringLiteral("print"), kPrintComponentEntry)());
}

} // namespace tessaly
