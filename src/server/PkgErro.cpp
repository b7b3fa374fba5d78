// KRELO.PKG_ERRO.MENSAGEM_ERRO: the text a user reads for a raw failure.
#include "server/Packages.h"
#include "server/SqliteStatement.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <optional>

namespace est30::server::packages {

namespace {

const char* const kGeneric = "Ocorreu um erro inesperado. Se o problema persistir, informe o suporte técnico.";

std::optional<QString> tableMessage(sqlite3* db, const QString& code)
{
    try {
        Statement st(db, "SELECT MENSAGEM FROM KRELO__MENSAGEM_ERRO WHERE CODIGO_ERRO = ?");
        st.bindText(1, code);
        if (st.step())
            return st.columnText(0);
    } catch (...) {
        // No message table: the generic message still reaches the user.
    }
    return std::nullopt;
}

QString firstLine(const QString& raw)
{
    for (const QString& line : raw.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            return t;
    }
    return {};
}

QString translate(sqlite3* db, const QString& raw)
{
    static const QRegularExpression codeRe(QStringLiteral("ORA-(\\d{5})"));
    // Oracle stacks errors; the first one the table knows is the one to tell.
    for (auto it = codeRe.globalMatch(raw); it.hasNext();) {
        const auto m = it.next();
        if (auto msg = tableMessage(db, m.captured(0)))
            return *msg;
        // Errors raised by the application (ORA-20000 to ORA-20999) carry a
        // message written for the user: show it as it stands.
        const int number = m.captured(1).toInt();
        if (number >= 20000 && number <= 20999) {
            QString rest = raw.mid(m.capturedEnd());
            if (rest.startsWith(QLatin1Char(':')))
                rest.remove(0, 1);
            const QString text = rest.section(QLatin1Char('\n'), 0, 0).trimmed();
            if (!text.isEmpty())
                return text;
        }
    }
    const QString line = firstLine(raw);
    return line.isEmpty() ? QString::fromUtf8(kGeneric) : QString::fromUtf8(kGeneric) + QLatin1Char('\n') + line;
}

}  // namespace

void mensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QString raw = p ? QString::fromUtf8(p, sqlite3_value_bytes(argv[0])) : QString();
    const QByteArray out = translate(sqlite3_context_db_handle(ctx), raw).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

}  // namespace est30::server::packages
