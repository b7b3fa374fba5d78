#pragma once
// The options of `est30 report`, read as the report window's boxes hold
// them and never through the process locale: a code is a whole number in
// digits only, a date is dd/mm/yyyy, a date option left empty is an empty
// date box, and an option whose value is missing is a mistake, not a value.
#include "report/ReportAssembly.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace est30::tool {

// A mistake in the options: exit status 2 with this message.
struct OptionError {
    QString message;
};

struct ReportOptions {
    QString db, user, pdf, xlsx;
    bool csv = false, sql = false, historico = false;
    QLocale locale = QLocale::system();  // of the printed numbers
    report::ReportCriteria criteria;
    QHash<QString, QString> codeTexts;  // the code options as typed, by option name
};

// Throws OptionError.
ReportOptions parseReportOptions(const QStringList& args);

// A code box's value: its digits as a whole number; an empty text is an
// empty box (0). At most 2147483647, the largest code the window's check
// binds. Throws OptionError naming the option.
double codeValue(const QString& option, const QString& text);

// A locale name such as pt_BR, pt_BR.UTF-8, en_US or C. Throws OptionError
// for a name Qt does not know.
QLocale localeNamed(const QString& option, const QString& name);

}  // namespace est30::tool
