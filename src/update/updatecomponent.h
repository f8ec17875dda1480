#pragma once

// The update component as the window sees it: made on first use (the
// program opens it from its update module), it keeps one UpdateChecker for
// the rest of the run and shows the Update Center over it. Nothing here
// needs the component's code, so the window that names it links none of it.

#include "updatetypes.h"

#include <QFont>
#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace tessaly {

class UpdateChecker;

// What a program tells its update component (see updatechecker.h).
struct UpdateSettings {
    QString currentVersion;
    QString homeUrl;
    PageTags tags;
    UpdateOptions options;
    QFont uiFont;
    QString publicKey;

    void applyTo(UpdateChecker &checker) const;
};

class UpdateComponent {
public:
    virtual ~UpdateComponent() = default;
    virtual void applySettings(const UpdateSettings &settings) = 0;
    // The Update Center, modally; returns when it closes.
    virtual void showUpdateCenter() = 0;
    virtual UpdateChecker &checker() = 0;
};

// A component whose checker belongs to owner (a QObject child) and ends the
// program through endApplication once an update has started.
std::unique_ptr<UpdateComponent> makeUpdateComponent(QObject *owner, std::function<void()> endApplication);

// The update module's entry, the same made through a C name.
using UpdateComponentEntry = UpdateComponent *(QObject *owner, std::function<void()> endApplication);
inline constexpr char kUpdateComponentEntry[] = "tessaly_make_update_component";

} // namespace tessaly
