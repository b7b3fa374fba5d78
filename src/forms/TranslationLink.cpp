/*
 * Reruns a window's retranslation whenever that window receives LanguageChange, by filtering the
 * window's own events. The link is a child of the window, so it goes away with it.
 */
#include "forms/TranslationLink.h"

#include "forms/Guarded.h"

#include <QEvent>
#include <QWidget>

namespace est30::forms {

TranslationLink::TranslationLink(QWidget* window, const char* name, std::function<void()> retranslate)
    : QObject(window), retranslate_(std::move(retranslate))
{
    setObjectName(QString::fromLatin1(name));
    window->installEventFilter(this);
}

bool TranslationLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::LanguageChange)
        guarded(retranslate_);
    // Returning false passes the event on, so the window still gets its own changeEvent.
    return false;
}

}  // namespace est30::forms
