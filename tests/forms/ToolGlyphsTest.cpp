// Every tool-bar button of the base windows, the print window and the export
// window shows a glyph above its caption, and the same action shows the same
// glyph in every window.
#include "FormsTestSupport.h"
#include "forms/Screenshot.h"
#include "forms/ToolGlyphs.h"
#include "forms/export/TF_RelatorioExportar.h"

#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace est30;
using namespace est30::forms;

namespace {

QImage picture(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

// The rows in which the button's picture changes when its glyph is painted
// out (replaced by a transparent one of the same size): where the glyph is.
std::pair<int, int> glyphRows(QToolButton* b)
{
    const QIcon glyph = b->icon();
    const QImage with = b->grab().toImage();
    QPixmap clear(b->iconSize());
    clear.fill(Qt::transparent);
    b->setIcon(QIcon(clear));
    const QImage without = b->grab().toImage();
    b->setIcon(glyph);
    int top = with.height();
    int bottom = -1;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {top, bottom};
}

// The first row of the caption: where the picture changes when the text goes.
int captionTop(QToolButton* b)
{
    const QString text = b->text();
    const QImage with = b->grab().toImage();
    b->setText(QString());
    const QImage without = b->grab().toImage();
    b->setText(text);
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                return y;
    return -1;
}

struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

TEST(ToolBarGlyphs, EveryButtonShowsItsGlyphAboveItsCaption)
{
    est30::testing::qtApp();
    const WindowCase windows[] = {
        {"single", [] { return std::make_unique<est30::testing::CriteriaWindow<TF_Single_Form5>>(); }},
        {"consult", [] { return std::make_unique<est30::testing::CriteriaWindow<TF_Consult_Form5>>(); }},
        {"print", [] { return std::make_unique<TF_Print_Form5>(); }},
        {"export", [] { return std::make_unique<TF_RelatorioExportar>(); }},
    };
    for (const auto& w : windows) {
        auto window = w.make();
        saveScreenshot(window.get(), QStringLiteral(EST30_BINARY_DIR "/screenshots/forms_toolbar_%1.png").arg(w.name));
        QWidget* toolBar = window->findChild<QWidget*>("ToolBar1");
        ASSERT_NE(toolBar, nullptr) << w.name;
        int buttons = 0;
        for (QToolButton* b : toolBar->findChildren<QToolButton*>()) {
            if (!b->isVisible())
                continue;
            ++buttons;
            const std::string which = std::string(w.name) + " " + b->objectName().toStdString();
            EXPECT_FALSE(b->icon().isNull()) << which;
            const auto [top, bottom] = glyphRows(b);
            const int caption = captionTop(b);
            EXPECT_LT(top, bottom) << which << ": no glyph is painted";
            EXPECT_GT(caption, 0) << which << ": no caption";
            EXPECT_LE(bottom, caption) << which << ": the glyph is not above the caption";
            EXPECT_GE(top, 0) << which;
        }
        EXPECT_GT(buttons, 0) << w.name;
    }
}

TEST(ToolBarGlyphs, TheSameActionShowsTheSameGlyphInEveryWindow)
{
    est30::testing::qtApp();
    est30::testing::CriteriaWindow<TF_Single_Form5> single;
    est30::testing::CriteriaWindow<TF_Consult_Form5> consult;
    TF_Print_Form5 print;
    TF_RelatorioExportar exportWindow;
    const QImage sair = picture(toolGlyph(Glyph::Sair));
    for (QToolButton* b : {single.B_Sair, consult.B_Sair, print.B_Sair, exportWindow.B_Sair})
        EXPECT_EQ(picture(b->icon()), sair) << b->window()->objectName().toStdString();
    EXPECT_EQ(picture(print.B_Imprime->icon()), picture(toolGlyph(Glyph::Imprime)));
    EXPECT_EQ(picture(consult.b_imprime->icon()), picture(toolGlyph(Glyph::Imprime)));
    EXPECT_EQ(picture(consult.B_Localiza->icon()), picture(toolGlyph(Glyph::Localizar)));
    // The export window's search button saves: it shows the disk.
    EXPECT_EQ(picture(exportWindow.B_Localiza->icon()), picture(toolGlyph(Glyph::Salvar)));
    // Different actions look different.
    EXPECT_NE(sair, picture(toolGlyph(Glyph::Imprime)));
    EXPECT_NE(picture(toolGlyph(Glyph::Visualiza)), picture(toolGlyph(Glyph::Imprime)));
}

}  // namespace
