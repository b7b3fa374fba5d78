#pragma once
// The report preview: a report's pages on screen with paging, a page box,
// a zoom list, printing and closing, from the tool bar, the context menu and
// the keys of the page box. Shown modally by Execute.
#include "forms/FormBase.h"
#include "forms/preview/PageBoxKeys.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace est30::controls {
class TNumEdit;
}
namespace est30::reporting {
class ReportDefinition;
class ReportViewer;
}  // namespace est30::reporting

namespace est30::forms {

class TF_Preview : public FormBase {
    Q_OBJECT

public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report (a ReportObject) to the viewer, then shows the
    // window modally; returns when it closes. The caller releases the window.
    void Execute(QObject* Report);
    void Execute(reporting::ReportDefinition& Report);
    // Attaches only; the report runs when the page box first takes the focus.
    void attach(reporting::ReportDefinition& Report);

    bool executed() const { return Executed; }

    void FormShow(QObject* Sender) override;
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void AdrockComboBox1Change(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void Sair1Click(QObject* Sender);
    void Irparapgina1Click(QObject* Sender);
    void Zoom1Click(QObject* Sender);

    reporting::ReportViewer* ppViewer1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* L_Status = nullptr;
    QFrame* ToolBar1 = nullptr;
    QToolButton* B_Imprime = nullptr;
    QFrame* ToolButton7 = nullptr;
    QToolButton* B_Sair = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    controls::TNumEdit* NumEdit1 = nullptr;
    QLabel* Label2 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label3 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* N3 = nullptr;
    QAction* Sair1 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildMenu();
    void bindHandlers();
    ScrollBarState verticalBar() const;
    ScrollBarState horizontalBar() const;
    void moveBar(bool vertical, const BarMove& move);
    // Widens the page box (and its group) to the widest page number it may
    // have to show; never narrower than its designed 34 pixels.
    void fitPageBox();

    bool Executed = false;
};

}  // namespace est30::forms
