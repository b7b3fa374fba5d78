#pragma once
// The built est30 program run as a support engineer runs it: arguments,
// standard input, and what it printed.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Unnamed: the helper is named est30, as the namespace of the code it tests.
namespace {

struct ToolRun {
    int code;
    QString out;
    QString err;
};

// lcAll, when given, is the run's LC_ALL.
ToolRun est30(const QStringList& args, const QByteArray& input = {}, const QString& lcAll = {})
{
    QProcess p;
    if (!lcAll.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), lcAll);
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(EST30_BINARY_DIR "/apps/est30/est30"), args);
    p.waitForStarted();
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace
