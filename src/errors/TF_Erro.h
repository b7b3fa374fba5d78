#pragma once
// The exception window: the exception hook leads here once the session is
// synchronised. An ordinary failure is translated by the server and shown;
// an accounting failure lists the inconsistencies the server recorded.
#include <QDialog>
#include <QString>

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace est30::errors {

class TF_Erro : public QDialog {
    Q_OBJECT

public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    QString sMensagemTecnica;

    // The exception hook. The accounting path lets its own failures
    // propagate; the ordinary path shows the raw text when the server cannot
    // translate it.
    void Translate(QObject* Sender, std::exception_ptr E);
    void Translate(QObject* Sender, const QString& message);

    void SpeedButton1Click(QObject* Sender);
    void Copiarinformaestcnicas1Click(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void traduzirErroContabil();
    void traduzirErroComum(const QString& message);
};

// The shared instance, from load until LibExit.
extern TF_Erro* F_Erro;

}  // namespace est30::errors
