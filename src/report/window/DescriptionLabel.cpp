#include "report/window/DescriptionLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace est30::report {

bool DescriptionLabel::fits() const
{
    return fontMetrics().horizontalAdvance(text()) <= contentsRect().width();
}

bool DescriptionLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        if (fits()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        }
        return true;
    }
    return QLabel::event(event);
}

void DescriptionLabel::paintEvent(QPaintEvent* event)
{
    if (fits()) {
        QLabel::paintEvent(event);
        return;
    }
    // As QLabel draws a plain text, with the text cut to the width.
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption opt;
    opt.initFrom(this);
    const QRect r = contentsRect();
    style()->drawItemText(&painter, r, QStyle::visualAlignment(layoutDirection(), alignment()), opt.palette, isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideRight, r.width()), foregroundRole());
}

}  // namespace est30::report
