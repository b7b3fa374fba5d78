#pragma once
// A real database with a few cold rooms for the lookup tests, and a way to
// drive a dialog's modal loop from the test: the steps run once the dialog
// is shown, and a dialog still open afterwards is cancelled so no test hangs.
#include "QtTestApp.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace est30::lookup_test {

// Cold rooms by description: B - 12, Fria A - 7, Túnel D'Água - 30,
// Zeca - 44 (ATIVO 0), Fria B - 8.
inline const char* const kCamaras =
    "INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA) VALUES (1, 12, 'B', 2);"
    "INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA) VALUES (2, 7, 'Fria A', 1);"
    "INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA) VALUES (3, 30, 'Túnel D''Água', 3);"
    "INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA) VALUES (4, 44, 'Zeca', 0);"
    "INSERT INTO KRELO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA) VALUES (5, 8, 'Fria B', 1);";

// CODIGO, DESCRICAO in ID order.
inline const char* const kCamaraInner =
    "SELECT CODIGO_CAMARA CODIGO, DESCRICAO FROM KRELO_MAT.CAMARA ORDER BY ID_CAMARA";

struct CamaraDb : est30::testing::WithQtApp {
    CamaraDb() { db.runScript(QString::fromUtf8(kCamaras)); }
    est30::testing::TestDatabase db;
};

// Runs steps inside the modal loop that open() starts; returns open()'s result.
template <typename Open>
auto whileOpen(QWidget& dialog, std::function<void()> steps, Open open)
{
    QTimer::singleShot(0, &dialog, [&dialog, steps] {
        // As for a user: the window active and laid out, the grid filled.
        QApplication::setActiveWindow(&dialog);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        steps();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was still open after the steps";
            dialog.close();
        }
    });
    return open();
}

// Bulk rows straight into the file (the dialect layer is for the module's
// own statements; this is test set-up).
inline void fillRaw(const QString& path, const char* sql)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(raw);
}

// A key typed by the user: delivered to the focused control of the window.
inline void press(QWidget& window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
}

inline void type(QWidget* box, const QString& text)
{
    box->setFocus();
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(box, c.toLatin1());
        } else {  // QTest maps ASCII only: an accented letter as a plain typed character
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &release);
        }
    }
}

}  // namespace est30::lookup_test
