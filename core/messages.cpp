/*
 * Expands message ids in a text, shows the result through the message box service, and makes
 * pieces of file text fit to quote. ShowMsg and callers that only want the wording share
 * ExpandMsgText.
 */
#include "core/messages.h"

#include "platform/message_box.h"
#include "resources/message_table.h"

namespace {

// The message of a four-character id, or nothing when it is not four digits or not in the table.
std::optional<QString> lookUp(const QString& id) {
    if (id.size() != 4) return std::nullopt;
    // Checked digit by digit because toInt would also accept a sign, as in "+123".
    for (QChar c : id) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    return resources::messageText(id.toInt());
}

}  // namespace

QString ExpandMsgText(const QString& text) {
    if (!text.startsWith(QLatin1Char('@'))) return text;
    QString expanded;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('@')) {
            expanded += text[i];
            ++i;
            continue;
        }
        // An "@" near the end has fewer than four characters after it: not an id.
        const QString id = text.mid(i + 1, 4);
        const auto message = lookUp(id);
        // One unknown id drops everything expanded so far; the error text ends with the whole
        // original text.
        if (!message) {
            return QStringLiteral("メッセージID='") + id +
                   QStringLiteral("' がリソースファイルに存在しません｡") + QStringLiteral("\r\n") +
                   text;
        }
        // Scanning goes on in the original text, so an "@" inside a message is not expanded again.
        expanded += *message;
        i += 5;
    }
    return expanded;
}

int ShowMsg(const QString& text, const QString& style, const QString& title) {
    const int styleNumber = style.trimmed().isEmpty() ? 0 : style.trimmed().toInt();
    const QString boxTitle = title.isEmpty() ? resources::applicationTitle() : title;
    return msgbox::service().show(ExpandMsgText(text), styleNumber, boxTitle);
}

QString QuotedPiece(const QString& text) {
    constexpr qsizetype kShown = 40;
    QString shown;
    for (const QChar c : QStringView(text).left(kShown)) {
        if (c.category() == QChar::Other_Control) {
            // An escape character becomes "<U+001B>", so the result can be longer than the 40
            // characters taken.
            shown += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        } else {
            shown += c;
        }
    }
    if (text.size() > kShown) shown += QStringLiteral("…");
    return shown;
}
