// Renders the windows to PNG under the build folder and reads them back, so
// that later windows can be looked at the same way.
#include "FormsTestSupport.h"
#include "forms/Screenshot.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using namespace est30;
using namespace est30::forms;

namespace {

// A print window with criteria filled in: four numeric boxes each followed by a bold "<Todas>"
// label, then a check box, so the shot shows a filled body.
class CriteriaReport : public TF_Print_Form5 {
public:
    CriteriaReport()
    {
        setWindowTitle("Janela de teste");
        // The form lays out the client area; each widget gets the client area as parent.
        auto* form = new QFormLayout(ClientArea());
        for (const char* caption : {"Empresa", "Linha Produção", "Câmara", "Pallet"}) {
            auto* box = new controls::TNumEdit(ClientArea());
            box->SetDecimals(0);
            box->SetShowSeparator(false);
            box->setFixedWidth(80);
            // Each row layout is handed to the form by addRow.
            auto* row = new QHBoxLayout;
            row->addWidget(box);
            auto* label = new QLabel("<Todas>", ClientArea());
            label->setStyleSheet("color: navy; font-weight: bold");
            row->addWidget(label, 1);
            form->addRow(QString::fromUtf8(caption), row);
        }
        form->addRow(new QCheckBox(QString::fromUtf8("Exibir Histório Bloqueio/Desbloqueio"), ClientArea()));
        resize(460, 220);
    }
};

// EST30_BINARY_DIR is fixed when the tests are built, so the shots end up in the build tree.
QString shotPath(const char* name)
{
    return QStringLiteral(EST30_BINARY_DIR "/screenshots/") + QString::fromLatin1(name);
}

struct ShotCase {
    const char* file;
    std::function<std::unique_ptr<QWidget>()> make;
};

TEST(Screenshot, WindowsRenderToPngUnderTheBuildFolder)
{
    est30::testing::qtApp();
    const ShotCase cases[] = {
        {"forms_print_window.png", [] { return std::make_unique<CriteriaReport>(); }},
        {"forms_consult_window.png",
         [] {
             auto w = std::make_unique<est30::testing::CriteriaWindow<TF_Consult_Form5>>();
             // Converted to the base pointer the table's make function returns.
             return std::unique_ptr<QWidget>(std::move(w));
         }},
    };
    for (const auto& c : cases) {
        auto window = c.make();
        // The shot is read back from the path saveScreenshot returns.
        const QString path = saveScreenshot(window.get(), shotPath(c.file));
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << c.file;
        // The image is in device pixels: a 460 by 220 window at ratio 2 gives 920 by 440.
        EXPECT_EQ(image.size(), window->size() * window->devicePixelRatio());
        // The tool-bar strip is white; the body is the window colour.
        EXPECT_EQ(QColor(image.pixel(image.width() - 3, 2)), QColor(Qt::white)) << c.file;
        EXPECT_NE(QColor(image.pixel(image.width() - 3, image.height() - 3)), QColor(Qt::white)) << c.file;
    }
}

TEST(Screenshot, AnUnwritablePathIsAnError)
{
    est30::testing::qtApp();
    TF_Print_Form5 window;
    // A path under /proc that cannot be created; the failure is expected as std::runtime_error,
    // not a silent skip.
    EXPECT_THROW(saveScreenshot(&window, "/proc/est30-cannot-write/x.png"), std::runtime_error);
}

}  // namespace
