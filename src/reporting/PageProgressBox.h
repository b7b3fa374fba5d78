#pragma once
// Long page work (the preview paging to the end of a long report, printing
// it) shows a modal box with the page reached and "Cancelar" once it has
// taken longer than a delay; until then nothing shows and nothing is pumped.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace est30::reporting {

// The module's modal progress box with "Cancelar", shown at once: the one
// long work of any kind shows (pages, the report's statement).
QProgressDialog* showProgressBox(QWidget* parent, const QString& label, const QString& objectName);

class PageProgressBox {
public:
    // text holds %1, the page reached.
    PageProgressBox(QWidget* parent, QString text, QString objectName, int delayMs);
    ~PageProgressBox();
    PageProgressBox(const PageProgressBox&) = delete;
    PageProgressBox& operator=(const PageProgressBox&) = delete;

    // Called between steps of the work: shows or updates the box and lets
    // the user reach it. False once the user stopped the work ("Cancelar",
    // Esc, or the box closed).
    bool keepGoing(int page);

private:
    QWidget* parent_;
    QString text_;
    QString objectName_;
    int delayMs_;
    QElapsedTimer clock_;
    qint64 pumped_ = 0;
    QPointer<QProgressDialog> dialog_;
};

}  // namespace est30::reporting
