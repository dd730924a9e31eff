// Texts from files as the window shows them: cut cheaply, wrappable, isolated, and never markup.
#include "viewer/window/ShownText.h"

#include <QFont>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

TEST(ShownTextTest, NamesAreCutToOneLineWithoutHalvingACharacter)
{
    struct Row {
        const char* Name;
        QString Text;
        qsizetype Most;
        QString Shown;
    };
    // The limit counts UTF-16 units and includes the ellipsis. The last text has 7 units against a
    // limit of 6, so 5 could stay, but the fifth is the first half of the pair. It goes too,
    // leaving "abcd" and the ellipsis.
    const Row rows[] = {
        {"short", QStringLiteral("NGC 224"), 60, QStringLiteral("NGC 224")},
        {"exactly long enough", QStringLiteral("abcdef"), 6, QStringLiteral("abcdef")},
        {"too long", QStringLiteral("abcdefg"), 6, QStringLiteral("abcde\u2026")},
        {"line breaks and tabs", QStringLiteral("a\nb\tc\rd"), 60, QStringLiteral("a b c d")},
        {"a cut through a pair", QStringLiteral("abcd\U0001F30Cx"), 6, QStringLiteral("abcd\u2026")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ShownName(row.Text, row.Most), row.Shown);
    }
    // With no limit given it is 60, ellipsis included.
    EXPECT_EQ(ShownName(QString(60000, u'w')).size(), 60);
    EXPECT_EQ(ShownColumn(QString(100, u'n'), QString(100, u'u')).size(), 60 + 2 + 20 + 1);
    // The limit of 10 holds for one word, not for the whole text: the 100 x's become nine and an
    // ellipsis, while the short words and the line break stay.
    EXPECT_EQ(WrappableText(QStringLiteral("short words\nand ") + QString(100, u'x'), 10),
              QStringLiteral("short words\nand xxxxxxxxx\u2026"));
}

// Where each character of text lands, in layout pixels from the left.
std::vector<double> VisualPlaces(const QString& text)
{
    QTextLayout layout(text, QFont());
    layout.beginLayout();
    // No line width is set, so the whole text lies on this one line and its cursorToX can place
    // every index.
    const QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<double> places;
    for (int i = 0; i < text.size(); ++i)
        places.push_back(line.cursorToX(i));
    return places;
}

// An override in a name reorders the name only: the words after it stay after it, in their order.
TEST(ShownTextTest, ANameIsolatedKeepsItsOverrideToItself)
{
    const QString name = QStringLiteral("\u202Eevil.csv");
    const QString shown = QStringLiteral("Opened ") + Isolated(name) + QStringLiteral(" with 8 galaxies");
    const std::vector<double> places = VisualPlaces(shown);
    const qsizetype after = shown.indexOf(QStringLiteral(" with"));
    // Starts past the space, at the "w", and compares neighbours, so any reversed pair fails.
    for (qsizetype i = after + 1; i + 1 < shown.size(); ++i)
        EXPECT_LT(places[std::size_t(i)], places[std::size_t(i + 1)]) << "left to right after the name, at " << i;
    for (qsizetype i = 0; i < after; ++i)
        EXPECT_LE(places[std::size_t(i)], places[std::size_t(after + 1)]) << "the name stays before the words after it";
    EXPECT_EQ(Isolated(QStringLiteral("NGC 224")), QStringLiteral("NGC 224")) << "left-to-right text as it is";
}

TEST(ShownTextTest, ATipShowsMarkupAsWritten)
{
    const QString text = QStringLiteral("<a href=\"http://example.invalid/\">click</a>\n<img src=red.png>");
    const QString tip = PlainToolTip(text);
    ASSERT_TRUE(Qt::mightBeRichText(tip));
    QTextDocument document;
    // Reading the tip back as HTML must give the input text. The check above comes first because a
    // tip not taken for rich text would show its own markup.
    document.setHtml(tip);
    EXPECT_EQ(document.toPlainText().replace(QChar(0x2028), u'\n'), text);
}

} // namespace
