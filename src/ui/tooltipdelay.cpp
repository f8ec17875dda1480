#include "tooltipdelay.h"

#include <QApplication>
#include <QProxyStyle>

namespace tessaly {

namespace {
class ToolTipDelayStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 500;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

void setToolTipDelay500()
{
    if (dynamic_cast<ToolTipDelayStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new ToolTipDelayStyle);
}

} // namespace tessaly
