#pragma once
// The description beside a code box: fixed width, so a description longer
// than the label ends in an ellipsis and shows whole as the label's hint.
// The text itself stays whole (the printed header echoes it).
#include <QLabel>

namespace est30::report {

class DescriptionLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    bool fits() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace est30::report
