#pragma once
#include <QString>
#include <stdexcept>

namespace est30::db {

// A failure of the data-access layer or of the server. message() is what the
// server said (for example "ORA-00942: table or view does not exist"); it never
// holds a password.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), message_(message), code_(code) {}
    // What every driver says of a closed or lost connection.
    static DbError notConnected() { return DbError(QStringLiteral("ORA-03114: not connected to ORACLE"), 3114); }

    const QString& message() const { return message_; }
    int code() const { return code_; }  // Oracle-style error number when known, else 0

private:
    QString message_;
    int code_;
};

}  // namespace est30::db
