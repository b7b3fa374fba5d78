#pragma once
// The host's main window: the two report actions and the language switch.
// Switching the language writes the session rows again and re-synchronises,
// as the ERP does after a change of its own settings.
#include <QMainWindow>

#include <functional>

class QComboBox;

class HostWindow : public QMainWindow {
    Q_OBJECT

public:
    struct Calls {
        std::function<void(bool modal)> openReport;
        std::function<void(int language)> changeLanguage;
    };

    HostWindow(const QString& databaseText, int language, Calls calls);

    QAction* actModal = nullptr;
    QAction* actModeless = nullptr;
    QComboBox* cbLanguage = nullptr;

private:
    Calls calls_;
};
