/*
 * Parses ODBC connection strings into attributes that keep each value exactly as written, then
 * rebuilds them. withCredentials removes the string's own UID or PWD where the options supply one,
 * writes any password keyword as PWD, and appends the options' credentials quoted. dataSourceName
 * returns the first DSN or DRIVER value with its braces taken off, redacted hands the string to
 * withoutPasswords, and withoutSecret masks one literal secret.
 */
#include "db/odbc/ConnectionString.h"

#include "db/SecretText.h"

#include <QStringList>

namespace est30::db::odbc {

namespace {

// raw stays a null QString for a bare keyword with no '=', which withCredentials writes back as
// the key alone.
struct Attribute {
    QString key;
    QString raw;  // as written, braces included
};

// Splits KEY=VALUE;KEY={VAL;UE} into attributes, keeping values as written.
QList<Attribute> parse(const QString& s)
{
    QList<Attribute> out;
    int i = 0;
    const int n = static_cast<int>(s.size());
    while (i < n) {
        const int eq = s.indexOf(QLatin1Char('='), i);
        const int semi = s.indexOf(QLatin1Char(';'), i);
        // No '=' before the next ';': the segment is a bare keyword. "Trusted;DSN=x" gives Trusted
        // with no value, then DSN with x, and empty segments such as ";;" are skipped.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            const int end = semi < 0 ? n : semi;
            if (!s.mid(i, end - i).trimmed().isEmpty())
                out.append({s.mid(i, end - i).trimmed(), QString()});
            i = end + 1;
            continue;
        }
        Attribute a{s.mid(i, eq - i).trimmed(), QString()};
        int j = eq + 1;
        while (j < n && s[j] == QLatin1Char(' '))
            ++j;
        // Inside braces "}}" is an escaped brace and the first lone '}' closes, so in
        // "PWD={a;b}}c};X=1" the value is "{a;b}}c}", ';' included. An unclosed brace runs to the
        // end.
        if (j < n && s[j] == QLatin1Char('{')) {
            int k = j + 1;
            while (k < n) {
                if (s[k] == QLatin1Char('}')) {
                    if (k + 1 < n && s[k + 1] == QLatin1Char('}')) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            const int close = k < n ? k + 1 : n;
            a.raw = s.mid(j, close - j);
            // Anything between the closing brace and the next ';' is dropped.
            const int next = s.indexOf(QLatin1Char(';'), close);
            i = next < 0 ? n : next + 1;
        } else {
            const int end = s.indexOf(QLatin1Char(';'), j);
            a.raw = s.mid(j, (end < 0 ? n : end) - j).trimmed();
            i = end < 0 ? n : end + 1;
        }
        out.append(a);
    }
    return out;
}

QString unquoted(const QString& raw)
{
    QString v = raw.trimmed();
    if (v.startsWith(QLatin1Char('{')) && v.endsWith(QLatin1Char('}')))
        v = v.mid(1, v.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
    return v;
}

bool isPasswordKey(const QString& key)
{
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
           || key.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0;
}

bool isUserKey(const QString& key)
{
    return key.compare(QLatin1String("UID"), Qt::CaseInsensitive) == 0
           || key.compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString quoteAttribute(const QString& value)
{
    // Examples: "p;w" gives {p;w}, "a}b" gives {a}}b}, " x" gives { x}. An empty value comes back
    // empty and unbraced.
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{'))
                       && !value.contains(QLatin1Char('}')) && value.trimmed() == value;
    if (plain)
        return value;
    QString v = value;
    v.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

QString withCredentials(const QString& connectionString, const ConnectOptions& options)
{
    // A repeated keyword keeps its first value, so the string's own UID/PWD
    // are dropped where the settings give one.
    QStringList parts;
    for (const Attribute& a : parse(connectionString)) {
        // Where an option is empty, the string's own keyword of that kind stays and is still
        // renamed below.
        if ((!options.user.isEmpty() && isUserKey(a.key)) || (!options.password.isEmpty() && isPasswordKey(a.key)))
            continue;
        // The string's own password goes under the standard keyword, as the
        // settings' one does: the driver manager's trace hides the value of
        // "PWD=" written so and no other (pwd=, Password=).
        const QString key = isPasswordKey(a.key) ? QStringLiteral("PWD") : a.key;
        // A bare keyword is written back without '='; a value keeps the braces it was parsed with.
        parts << (a.raw.isNull() ? key : key + QLatin1Char('=') + a.raw);
    }
    if (!options.user.isEmpty())
        parts << QStringLiteral("UID=") + quoteAttribute(options.user);
    if (!options.password.isEmpty())
        parts << QStringLiteral("PWD=") + quoteAttribute(options.password);
    return parts.join(QLatin1Char(';'));
}

QString redacted(const QString& connectionString)
{
    return withoutPasswords(connectionString);
}

QString dataSourceName(const QString& connectionString)
{
    // Keys compare without regard to case, and the first match in string order wins.
    for (const Attribute& a : parse(connectionString))
        if (a.key.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0
            || a.key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0)
            return unquoted(a.raw);
    return {};
}

QString withoutSecret(QString text, const QString& secret)
{
    // An empty secret is skipped and the text comes back unchanged.
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("***"));
    return text;
}

}  // namespace est30::db::odbc
