#include "data/DataModuleLibrary.h"

#include "db/DbError.h"
#include "i18n/ModuleText.h"
#include "db/Query.h"
#include "db/SecretText.h"
#include "db/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace est30::data {

using est30::db::Database;
using est30::db::DbError;
using est30::db::Query;

TDataModule_Library* DataModule_Library = nullptr;

QString executableFolder()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QStringList TDataModule_Library::designTimeParams(const Settings& s)
{
    return {QStringLiteral("SERVER NAME=") + s.uri,
            QStringLiteral("USER NAME=") + s.userName,
            QStringLiteral("NET PROTOCOL=TNS"),
            QStringLiteral("OPEN MODE=READ/WRITE"),
            QStringLiteral("SCHEMA CACHE SIZE=8"),
            QStringLiteral("LANGDRIVER=BLLT1PT0"),
            QStringLiteral("SQLQRYMODE=SERVER"),
            QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
            QStringLiteral("SCHEMA CACHE TIME=-1"),
            QStringLiteral("MAX ROWS=-1"),
            QStringLiteral("BATCH COUNT=200"),
            QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
            QStringLiteral("SCHEMA CACHE DIR="),
            QStringLiteral("ENABLE BCD=FALSE"),
            QStringLiteral("ENABLE INTEGERS=FALSE"),
            QStringLiteral("LIST SYNONYMS=NONE"),
            QStringLiteral("ROWSET SIZE=20"),
            QStringLiteral("BLOBS TO CACHE=6144"),
            QStringLiteral("BLOB SIZE=8192"),
            QStringLiteral("DEFAULT COMPANY=1"),
            // The password itself never goes into the list: the host can read it.
            QStringLiteral("PASSWORD=") + (s.password.isEmpty() ? QString() : kSenhaOculta)};
}

QStringList maskedParams(const QStringList& lines)
{
    QStringList out;
    out.reserve(lines.size());
    bool masked = false;  // the line before had a password masked
    for (const QString& line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            // A value with line breaks goes on in lines of its own: a
            // password's other lines are left out with it.
            if (!masked)
                out << line;
            continue;
        }
        const QString key = line.left(eq);
        const bool secret = key.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive) ||
                            key.contains(QLatin1String("PASSWD"), Qt::CaseInsensitive) ||
                            key.contains(QLatin1String("PWD"), Qt::CaseInsensitive);
        if (secret) {
            // An empty value stays empty: it shows that there is none.
            out << line.left(eq + 1) + (eq + 1 < line.size() ? kSenhaOculta : QString());
            masked = true;
        } else {
            const QString value = line.mid(eq + 1);
            const QString shown = db::withoutPasswords(value, kSenhaOculta);  // SERVER NAME=odbc:...;PWD=...
            out << line.left(eq + 1) + shown;
            masked = shown != value;
        }
    }
    return out;
}

TDataModule_Library::TDataModule_Library(const Settings& settings, const QString& exeFolder) : settings_(settings)
{
    Database1.DriverName = QStringLiteral("ORACLE");
    Database1.KeepConnection = true;
    Database1.LoginPrompt = false;
    Database1.setParams(designTimeParams(settings));
    // Logging on by itself uses the component's own parameters, which the
    // host's session rows replace.
    Database1.Login = [this](Database& db) {
        est30::db::ConnectOptions o;
        o.user = db.paramValue(QStringLiteral("USER NAME"));
        o.password = db.paramValue(QStringLiteral("PASSWORD"));
        if (o.password == kSenhaOculta)
            o.password = settings_.password;
        const QString uri = db.paramValue(QStringLiteral("SERVER NAME"));
        if (uri.isEmpty())
            throw DbError(i18n::moduleText("Não há banco de dados para conectar: informe 'uri' em %1 ou EST30_DB.").arg(Settings::filePath()));
        return est30::db::Session::defaultSession().openConnection(uri, o);
    };
    Database1.AfterConnect = [this](Database& db) { Database1AfterConnect(db); };
    DataModuleCreate(exeFolder.isEmpty() ? executableFolder() : exeFolder);
}

TDataModule_Library::~TDataModule_Library()
{
    // Closing drops an adopted handle; the host's connection stays open.
    Database1.Close();
}

void TDataModule_Library::DataModuleCreate(const QString& exeFolder)
{
    const QString path = QDir(exeFolder).filePath(QStringLiteral("traducaodevexpress.ini"));
    if (!QFileInfo::exists(path))
        return;
    QString error;
    if (!cxLocalizer.LoadFromFile(path, &error)) {
        if (reportStartupError)
            reportStartupError(error);
        return;
    }
    // The second language of the file, or the last one when it has fewer.
    cxLocalizer.selectLanguage(1);
    cxLocalizer.activate();
}

void TDataModule_Library::Database1AfterConnect(Database& sender)
{
    Query q(&sender);
    // A role password cannot be bound; accept only what a password of the
    // role may hold, so the setting can never change the statement.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_#$]{1,64}$"));
    if (!safe.match(settings_.rolePassword).hasMatch())
        throw DbError(i18n::moduleText("A senha do papel KRELO_USER falta ou não é válida nas configurações (%1).").arg(Settings::filePath()));
    q.setSQL({QStringLiteral("SET ROLE KRELO_USER IDENTIFIED BY ") + settings_.rolePassword});
    q.ExecSQL();
    q.setSQL({QStringLiteral("BEGIN KRELO.SET_NLS_PARAMETERS; END;")});
    q.ExecSQL();
    q.setSQL({QStringLiteral("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(:empresa); END;")});
    bool ok = false;
    double company = QLocale::system().toDouble(sender.paramValue(QStringLiteral("DEFAULT COMPANY")).trimmed(), &ok);
    if (!ok)
        company = 1;
    q.bindFloat(QStringLiteral("empresa"), company);
    q.ExecSQL();
}

void TDataModule_Library::SetEmpresa(double codigoEmpresa)
{
    Query q(&Database1);
    q.setSQL({QStringLiteral("BEGIN KRELO.PKG_KRELO.SET_EMPRESA(:empresa); END;")});
    q.bindFloat(QStringLiteral("empresa"), codigoEmpresa);
    q.ExecSQL();
}

}  // namespace est30::data
