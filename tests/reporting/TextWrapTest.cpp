/*
 * Checks font metrics and line wrapping. Arial must resolve to the Liberation Sans files and carry
 * Arial's advance widths. wrapText must split a string at 10 pt into lines that fit a width in
 * millimetres, either at any character or at blanks between words. It must keep hard line breaks
 * and give one empty line for empty text.
 */
#include "reporting/FontLibrary.h"
#include "reporting/TextWrap.h"

#include <gtest/gtest.h>

using namespace est30::reporting;

namespace {

const FontFace& arial() {
    FontLibrary& lib = FontLibrary::instance();
    return lib.face(lib.faceIndex("Arial", false, false));
}

TEST(FontResolution, ArialIsLiberationSansWithItsMetrics) {
    EXPECT_TRUE(FontLibrary::resolveFile("Arial", true, false).endsWith("LiberationSans-Bold.ttf"));
    EXPECT_TRUE(FontLibrary::resolveFile("Arial", false, true).endsWith("LiberationSans-Italic.ttf"));
    // Arial's advance widths: digits 556, space 278, capital W 944 thousandths.
    EXPECT_EQ(arial().width1000(arial().glyph('0')), 556);
    EXPECT_EQ(arial().width1000(arial().glyph(' ')), 278);
    EXPECT_EQ(arial().width1000(arial().glyph('W')), 944);
    // Glyph 0 is the font's missing-glyph index, so a nonzero index shows that the cedilla has a
    // real glyph.
    EXPECT_NE(arial().glyph(u'ç'), 0);
}

struct WrapCase {
    const char* name;
    const char* text;
    double widthMm;
    WrapMode mode;
    QStringList expected;
};

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksWhereTheWidthEnds) {
    const WrapCase& c = GetParam();
    // The size is fixed at 10 pt, so the widths follow the comment below; for example,
    // 0123456789012 in 10 mm becomes 01234, 56789, 012.
    EXPECT_EQ(wrapText(QString::fromUtf8(c.text), arial(), 10, c.widthMm, c.mode), c.expected);
}

// At 10 pt a digit is 5.56 pt = 1.96 mm wide: 10 mm holds five digits.
INSTANTIATE_TEST_SUITE_P(
    Memos, Wrap,
    ::testing::Values(
        WrapCase{"AnyCharacterFillsEachLine", "0123456789012", 10, WrapMode::AnyCharacter, {"01234", "56789", "012"}},
        WrapCase{"AnyCharacterIgnoresWords", "12 45 78", 10, WrapMode::AnyCharacter, {"12 45 ", "78"}},
        WrapCase{"AnyCharacterSplitsWords", "1234 6789", 10, WrapMode::AnyCharacter, {"1234 ", "6789"}},
        WrapCase{"WordsBreakAtBlanks", "12 45 78", 10, WrapMode::Words, {"12 45", "78"}},
        WrapCase{"LongWordFallsBackToCharacters", "1234567 12", 10, WrapMode::Words, {"12345", "67 12"}},
        WrapCase{"HardBreaksKept", "12\n34", 50, WrapMode::Words, {"12", "34"}},
        WrapCase{"FitsOnOneLine", "12", 50, WrapMode::AnyCharacter, {"12"}},
        WrapCase{"EmptyTextOneEmptyLine", "", 50, WrapMode::Words, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
