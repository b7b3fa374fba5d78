/*
 * Maps the active language number to a translation catalogue in the resources and keeps one
 * QTranslator of its own installed on the application. SetActiveLanguage builds the new
 * translator, swaps out the old one and emits activeLanguageChanged only when the number really
 * changes.
 */
#include "i18n/LanguageDispatcher.h"

#include <QCoreApplication>
#include <QTranslator>

namespace est30::i18n {

namespace {
QString catalogue(int language)
{
    // Any value other than Spanish or English falls to the Portuguese catalogue, including numbers
    // outside 1..3.
    switch (language) {
    case LanguageDispatcher::Spanish:
        return QStringLiteral(":/i18n/est30_es.qm");
    case LanguageDispatcher::English:
        return QStringLiteral(":/i18n/est30_en.qm");
    default:
        return QStringLiteral(":/i18n/est30_pt.qm");
    }
}
}  // namespace

LanguageDispatcher::LanguageDispatcher(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
}

LanguageDispatcher::~LanguageDispatcher()
{
    // The translator is only unregistered while an application still exists; otherwise the
    // unique_ptr just deletes it.
    if (translator_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator_.get());
}

QStringList LanguageDispatcher::languageNames()
{
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

void LanguageDispatcher::SetActiveLanguage(int language)
{
    if (language < Portuguese || language > English)
        language = Portuguese;
    const bool changed = language != active_;
    active_ = language;
    // Without a QCoreApplication only active_ is recorded. A later call with the same language
    // still installs the catalogue, but emits nothing because changed is false.
    if (!QCoreApplication::instance())
        return;  // nothing to retranslate yet
    auto next = std::make_unique<QTranslator>();
    // A failed load still goes on to install the empty translator, so texts fall back to their
    // Portuguese source strings.
    if (!next->load(catalogue(language)))
        qWarning("est30: translations for language %d are missing", language);
    // The new translator is built before the old one is removed, so at most one translator of this
    // dispatcher is installed at any moment.
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
    translator_ = std::move(next);
    QCoreApplication::installTranslator(translator_.get());
    if (changed)
        emit activeLanguageChanged(language);
}

}  // namespace est30::i18n
