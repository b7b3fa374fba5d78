#pragma once
// A date-only box with masked input that can be empty: the box's minimum
// date stands for "no date" and paints as blank.
#include <QDate>
#include <QDateEdit>

#include <optional>

namespace est30::report {

class DateBox : public QDateEdit {
    Q_OBJECT

public:
    explicit DateBox(QWidget* parent = nullptr);

    void clear() override;
    bool isEmpty() const;
    std::optional<QDate> value() const;
    // dd/mm/yyyy, or empty.
    QString dateText() const;

private:
    static QDate emptyDate();
};

}  // namespace est30::report
