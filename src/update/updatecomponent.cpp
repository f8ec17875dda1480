/*
 * Builds the update component behind the UpdateComponent interface. The factory creates a
 * CheckerComponent, which makes a single UpdateChecker and opens each Update Center over it, so
 * what one opening has read is there for the next. The exported C function is the same factory for
 * a caller that looks it up by name.
 */
#include "updatecomponent.h"

#include "updatecenter.h"
#include "updatechecker.h"

#include <QPointer>

namespace tessaly {

void UpdateSettings::applyTo(UpdateChecker &checker) const
{
    checker.setCurrentVersion(currentVersion);
    checker.setHomeUrl(homeUrl);
    checker.tags() = tags;
    checker.setOptions(options);
    checker.setUiFont(uiFont);
    checker.setPublicKey(publicKey);
}

namespace {
class CheckerComponent : public UpdateComponent {
public:
    // The component only points to the checker: destroying the component leaves the checker alive
    // until its owner goes.
    CheckerComponent(QObject *owner, std::function<void()> endApplication) : m_checker(new UpdateChecker(owner))
    {
        m_checker->onEndApplication = std::move(endApplication);
    }

    void applySettings(const UpdateSettings &settings) override { settings.applyTo(*m_checker); }

    void showUpdateCenter() override
    {
        // A fresh dialog each time, destroyed however its modal display ends.
        UpdateCenter center(*m_checker);
        center.exec();
    }

    UpdateChecker &checker() override { return *m_checker; }

private:
    // The owner's child, so that it lives as long as the owner does.
    QPointer<UpdateChecker> m_checker;
};
} // namespace

std::unique_ptr<UpdateComponent> makeUpdateComponent(QObject *owner, std::function<void()> endApplication)
{
    return std::make_unique<CheckerComponent>(owner, std::move(endApplication));
}

} // namespace tessaly

extern "C" Q_DECL_EXPORT tessaly::UpdateComponent *tessaly_make_update_component(QObject *owner,
                                                                                  std::function<void()> endApplication)
{
    // Ownership leaves with the raw pointer, so the caller has to delete the component.
    return tessaly::makeUpdateComponent(owner, std::move(endApplication)).release();
}
