/*
 * Turns a stream whose writes have failed into a thrown OutputError that carries the device's
 * reason.
 */
#include "ToolOutput.h"

#include <QIODevice>

namespace est30::tool {

void checkOutput(QTextStream& out, bool flush)
{
    if (flush)
        out.flush();
    if (out.status() != QTextStream::WriteFailed)
        return;
    // Without a device, or with an empty reason, the message ends at "output".
    const QString reason = out.device() ? out.device()->errorString() : QString();
    throw OutputError(QStringLiteral("cannot write the output%1").arg(reason.isEmpty() ? QString() : QStringLiteral(": ") + reason).toStdString());
}

}  // namespace est30::tool
