#pragma once
// The criteria's free-text boxes: one line, as typed. A paste takes the
// clipboard's first line only, as a single-line edit does elsewhere; Qt's
// edit kept the line breaks, so a code copied from a spreadsheet cell (which
// ends in one) matched no lot.
#include <QLineEdit>

namespace est30::report {

class TextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);

    // Text up to its first line break.
    static QString firstLine(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void pasteFirstLine(int mode);
};

}  // namespace est30::report
