#pragma once
// A date-only box with masked input (dd/mm/yyyy) that can be empty, as the
// criteria's date ranges need; a text that is no valid date counts as missing.
#include <QDate>
#include <QLineEdit>

#include <optional>

namespace est30::report {

class DateBox : public QLineEdit {
    Q_OBJECT

public:
    explicit DateBox(QWidget* parent = nullptr);

    bool isEmpty() const { return !value().has_value(); }
    // Digits typed that make no date: half a date, a day the month lacks.
    bool holdsInvalidDate() const;
    std::optional<QDate> value() const;
    void setDate(const QDate& date);
    // dd/mm/yyyy, or empty.
    QString dateText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace est30::report
