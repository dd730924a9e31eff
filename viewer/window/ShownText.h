// Texts that come from files (names, cells, columns, file names) as the window shows them: never as
// rich text, cut to what a widget can lay out in a moment, and kept apart from the words around them
// by the bidirectional algorithm. QtGui and QtCore only.
#pragma once

#include <QString>

// text as one line of at most maxCharacters UTF-16 units (line breaks and tabs shown as spaces),
// the last of them "…" where it was cut, never half a character. Cheap whatever the text's length: what a table cell,
// a header, a menu entry or a choice box shows of a name, without measuring all of it.
QString ShownName(const QString& text, qsizetype maxCharacters = 60);

// text with every word longer than longestWord cut as ShownName cuts it: a label or tip that wraps
// it then never needs more width than such a word (Qt wraps only between words).
QString WrappableText(const QString& text, qsizetype longestWord = 60);

// A column as choice boxes, menus and headers name it: "name (unit)", or the name alone, each cut
// as ShownName cuts it (the name to 60 characters, the unit to 20).
QString ShownColumn(const QString& name, const QString& unit);

// text as a menu entry's: every "&" doubled, so that it stands for itself rather than marking the
// letter after it as the entry's shortcut key.
QString MenuText(const QString& text);

// text wrapped in FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE where it holds a right-to-left
// letter or a directional control (an override in a name then never reorders the words around it),
// and as it is otherwise.
QString Isolated(const QString& text);

// A tooltip that shows text exactly, as plain text, line breaks kept: Qt takes a tooltip that
// looks like markup (Qt::mightBeRichText) for rich text, so it is escaped into a paragraph.
QString PlainToolTip(const QString& text);
