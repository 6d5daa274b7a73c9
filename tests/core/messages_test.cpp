/*
 * Checks how ShowMsg turns a text of "@" ids into the text, style and title of a message box, and
 * also the message table and QuotedPiece. A ScriptedMessageBox is created before each call; it
 * takes the place of the real box, returns the scripted answer and records each call in shown,
 * where the checks find the outcome.
 */
#include <gtest/gtest.h>

#include "core/messages.h"
#include "resources/message_table.h"
#include "support/scripted_message_box.h"

const QString kMissingPrefix = QStringLiteral("メッセージID='");
const QString kMissingSuffix = QStringLiteral("' がリソースファイルに存在しません｡\r\n");

TEST(ShowMsg, ExpandsSeveralIdsKeepingTheLineBreaks) {
    ScriptedMessageBox box;
    box.answer(6);
    // The style comes in as text and reaches the box as the number 36, the empty title is replaced
    // by "Morvel", and the scripted answer 6 is returned as it is.
    EXPECT_EQ(ShowMsg(QStringLiteral("@0003\r\n@0004"), QStringLiteral("36"), QString()), 6);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text,
              QStringLiteral("この小節には音符の追加は出来ません。\r\n次の小節に追加しますか？"));
    EXPECT_EQ(box.shown[0].style, 36);
    EXPECT_EQ(box.shown[0].title, QStringLiteral("Morvel"));
}

TEST(ShowMsg, EmptyStyleIsOkOnlyAndATitleIsKept) {
    ScriptedMessageBox box;
    // No answer is scripted here, so the box gives 1.
    EXPECT_EQ(ShowMsg(QStringLiteral("@0018"), QString(), QStringLiteral("TAB")), 1);
    EXPECT_EQ(box.shown[0].style, 0);
    EXPECT_EQ(box.shown[0].title, QStringLiteral("TAB"));
    EXPECT_EQ(box.shown[0].text, QStringLiteral("ｲﾝﾀｰﾊﾞﾙが設定されていません。"));
}

TEST(ShowMsg, TextNotStartingWithAtIsShownUnchanged) {
    ScriptedMessageBox box;
    ShowMsg(QStringLiteral("Lead Error !! @0003"));
    EXPECT_EQ(box.shown[0].text, QStringLiteral("Lead Error !! @0003"));
}

TEST(ShowMsg, MissingOrMalformedIdsShowTheMissingIdText) {
    struct Case {
        QString text;
        QString id;
    };
    // One bad id replaces the whole message, even after a good one: "@0003\n@0010" reports 0010
    // and then repeats the full text. The id is the four characters after "@", or as many as are
    // left.
    const Case cases[] = {
        {QStringLiteral("@0099"), QStringLiteral("0099")},
        {QStringLiteral("@0003\n@0010"), QStringLiteral("0010")},
        {QStringLiteral("@00x3"), QStringLiteral("00x3")},
        // An "@" at the very end reads no further than the text.
        {QStringLiteral("@0003@"), QString()},
        {QStringLiteral("@00"), QStringLiteral("00")},
    };
    for (const Case& c : cases) {
        ScriptedMessageBox box;
        ShowMsg(c.text, QStringLiteral("64"));
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_EQ(box.shown[0].text, kMissingPrefix + c.id + kMissingSuffix + c.text)
            << c.text.toStdString();
        EXPECT_EQ(box.shown[0].style, 64);
    }
}

TEST(MessageTable, HoldsTheUsedIdsOnly) {
    // 0 and 39 lie just outside the range of ids; the others are gaps inside it.
    for (int id : {10, 11, 12, 24, 25, 33, 37, 0, 39}) {
        EXPECT_FALSE(resources::messageText(id).has_value()) << id;
    }
    for (int id : {1, 9, 13, 20, 21, 22, 23, 26, 32, 34, 38}) {
        EXPECT_TRUE(resources::messageText(id).has_value()) << id;
    }
    EXPECT_EQ(resources::messageText(29),
              QStringLiteral("これ以上段数を増やすことは出来ません。ﾌﾟﾛｼﾞｪｸﾄを分けて作成してください。"));
}

TEST(QuotedPiece, ShowsControlCharactersByTheirCodeInCapitalsAndCutsLongTexts) {
    // Codes are padded to four hex digits. The cut comes after 40 characters, so 41 give 40 and
    // the ellipsis.
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("02:b.tab"), QStringLiteral("02:b.tab")},
        {QString(QChar(0)), QStringLiteral("<U+0000>")},
        {QStringLiteral("a\tb"), QStringLiteral("a<U+0009>b")},
        {QString(QChar(0x1f)), QStringLiteral("<U+001F>")},
        {QString(QChar(0x7f)), QStringLiteral("<U+007F>")},
        {QString(QChar(0x9b)), QStringLiteral("<U+009B>")},
        {QStringLiteral("ﾏﾆｭｱﾙ"), QStringLiteral("ﾏﾆｭｱﾙ")},
        {QString(41, u'x'), QString(40, u'x') + QStringLiteral("…")},
    };
    for (const auto& c : cases) EXPECT_EQ(QuotedPiece(c.text), c.shown) << c.shown.toStdString();
}
