#include "report/window/DescriptionLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolTip>

namespace est30::report {

DescriptionLabel::DescriptionLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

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
            // A hint takes what looks like markup as markup: such a text
            // goes escaped, kept on one line as a plain hint is.
            const QString t = text();
            const QString hint = Qt::mightBeRichText(t)
                                     ? QStringLiteral("<p style='white-space:pre'>") + t.toHtmlEscaped() + QStringLiteral("</p>")
                                     : t;
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, this);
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
