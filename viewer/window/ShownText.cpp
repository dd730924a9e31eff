// Plain, bounded and isolated texts for the window's widgets.
#include "viewer/window/ShownText.h"

#include "render/GlyphAtlas.h"

#include <QChar>
#include <QTextDocument>

// The ellipsis counts towards the limit: with maxCharacters 5, "Andromeda" becomes "Andr…".
QString ShownName(const QString& text, qsizetype maxCharacters)
{
    const bool cut = text.size() > maxCharacters;
    // The floor of 0 keeps a limit of 0 from giving a negative length.
    qsizetype end = cut ? std::max<qsizetype>(maxCharacters - 1, 0) : text.size();
    if (cut && end > 0 && text[end - 1].isHighSurrogate())
        --end; // never half a character
    QString shown = text.left(end);
    for (QChar& character : shown)
        if (character == u'\n' || character == u'\r' || character == u'\t')
            character = u' ';
    return cut ? shown + QChar(0x2026) : shown;
}

// Cuts each word on its own and keeps the whitespace between words, so lines can still break
// there.
QString WrappableText(const QString& text, qsizetype longestWord)
{
    QString wrappable;
    wrappable.reserve(text.size());
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        wrappable += ShownName(text.mid(start, end - start), longestWord);
        if (end < text.size())
            wrappable += text[end];
        start = end + 1;
    }
    return wrappable;
}

// Name and unit are cut separately, so a long name never pushes the unit out.
QString ShownColumn(const QString& name, const QString& unit)
{
    constexpr qsizetype NameCharacters = 60;
    constexpr qsizetype UnitCharacters = 20;
    const QString shown = ShownName(name, NameCharacters);
    return unit.isEmpty() ? shown : QStringLiteral("%1 (%2)").arg(shown, ShownName(unit, UnitCharacters));
}

// Qt takes a single ampersand as a mnemonic mark; a doubled one shows as itself.
QString MenuText(const QString& text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The isolate pair keeps right-to-left text from reordering its neighbours.
QString Isolated(const QString& text)
{
    return NeedsBidiLayout(text) ? QChar(0x2068) + text + QChar(0x2069) : text;
}

QString PlainToolTip(const QString& text)
{
    // Escaping makes markup show literally; empty text stays empty, so no blank tip appears.
    return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
