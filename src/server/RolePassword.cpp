/*
 * Derives a salted PBKDF2-HMAC-SHA256 key from a role's password and stores it as one
 * '$'-separated text in KRELO__PAPEL. Later passwords are checked by rehashing them with the salt
 * and iteration count read back from that text. setRolePassword draws a fresh salt, hashes with
 * kIterations and encodes the result. checkRolePassword fetches the stored text and hands it to
 * matches, which parses it and recomputes the hash. Role names are upper-cased at every entry
 * point, so any casing reaches the same row.
 */
#include "server/RolePassword.h"

#include "server/SqliteStatement.h"

#include <QByteArray>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace est30::server {

namespace {

// Written into each stored text, so raising it affects only passwords set afterwards; matches
// takes the count from the text, not from here.
constexpr int kIterations = 100000;
// 16 bytes, filled as four 32-bit words in setRolePassword.
constexpr int kSaltBytes = 16;

// Computes only the first PBKDF2 block: U1 = HMAC(password, salt followed by the block index),
// each later Ui = HMAC(password, Ui-1), and the result is the XOR of all of them, 32 bytes for
// SHA-256. With iterations at 1 the loop is skipped and U1 is returned as it is.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations)
{
    // One 32-byte block is all the key we need (block index 1).
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData("\x00\x00\x00\x01", 4);
    QByteArray u = mac.result();
    QByteArray t = u;
    for (int i = 1; i < iterations; ++i) {
        // reset keeps the password as key and drops the data, so each round hashes only the
        // previous U.
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (qsizetype k = 0; k < t.size(); ++k)
            t[k] = char(t[k] ^ u[k]);
    }
    return t;
}

// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"
QString encode(int iterations, const QByteArray& salt, const QByteArray& hash)
{
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

// ORs together the XOR of every byte pair instead of stopping at the first mismatch, so the time
// spent does not depend on where the arrays differ; only the length check returns early.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Any text that is not four fields starting with the scheme tag, or whose count is not a positive
// integer, is refused without hashing; an empty stored value splits into a single field and is
// refused too.
bool matches(const QString& stored, const QString& password)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray hash = QByteArray::fromBase64(parts[3].toLatin1());
    // A decoded hash of another length fails sameBytes at once.
    return sameBytes(pbkdf2Sha256(password.toUtf8(), salt, iterations), hash);
}

}  // namespace

void setRolePassword(sqlite3* db, const QString& role, const QString& password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes, so every call stores a new salt and hashing the same
    // password twice yields different texts.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    // With the defaults the text reads pbkdf2-sha256$100000$ followed by 24 base64 characters of
    // salt and 44 of hash.
    const QString stored = encode(kIterations, salt, pbkdf2Sha256(password.toUtf8(), salt, kIterations));
    Statement st(db, "INSERT OR REPLACE INTO KRELO__PAPEL (NOME_PAPEL, SENHA_HASH) VALUES (?, ?)");
    st.bindText(1, role.toUpper());
    st.bindText(2, stored);
    st.run();
}

bool roleExists(sqlite3* db, const QString& role)
{
    try {
        Statement st(db, "SELECT 1 FROM KRELO__PAPEL WHERE NOME_PAPEL = ?");
        st.bindText(1, role.toUpper());
        return st.step();
    } catch (...) {
        return false;
    }
}

bool checkRolePassword(sqlite3* db, const QString& role, const QString& password)
{
    try {
        Statement st(db, "SELECT SENHA_HASH FROM KRELO__PAPEL WHERE NOME_PAPEL = ?");
        st.bindText(1, role.toUpper());
        // When no row matches, step returns false and no hashing is done.
        return st.step() && matches(st.columnText(0), password);
    } catch (...) {
        return false;
    }
}

QString generateRolePassword()
{
    // 36 symbols; bounded(36) picks an index from 0 to 35, so the terminating null is never
    // chosen.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    for (int i = 0; i < 29; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    return out;
}

}  // namespace est30::server
