#pragma once
// The description beside a code box: fixed width, so a description longer
// than the label ends in an ellipsis and shows whole as the label's hint.
// The text itself stays whole (the printed header echoes it). It is the
// server's text, shown as written: "<A DEFINIR>" is no markup.
#include <QLabel>

namespace est30::report {

class DescriptionLabel : public QLabel {
    Q_OBJECT

public:
    explicit DescriptionLabel(QWidget* parent = nullptr);

    bool fits() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace est30::report
