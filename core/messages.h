#pragma once
// The one message box. A text that begins with "@" is expanded: every "@" followed by four
// digits stands for that message of the table; other characters (line breaks) stay.

#include <QString>

// Shows the text; style "" means 0, title "" the application title. Returns the button code.
int ShowMsg(const QString& text, const QString& style = QString(), const QString& title = QString());

// At most the first few characters of text, for quoting a piece of a file in a message: a
// line of a file may be megabytes long. A control character shows as its code ("<U+0000>"),
// as a message box would show it as nothing or cut the text there.
QString QuotedPiece(const QString& text);

// The text ShowMsg would show for the given text (after expansion, or the missing-id text).
QString ExpandMsgText(const QString& text);
