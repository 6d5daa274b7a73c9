/*
 * Looks up fixed message texts by number. One map, built at the first lookup and kept until the
 * program ends, answers each request; the caller gets a QString of its own, or nothing for an
 * unknown number. The application title stands apart from the numbered texts.
 */
#include "resources/message_table.h"

#include <map>

namespace resources {
namespace {

// The function-local static is built once, on first use, so it does not depend on the
// initialisation order of other files. The numbers have gaps (10 to 12, 24, 25, 33 and 37), and a
// number entered twice would silently keep only one text.
const std::map<int, QString>& table() {
    static const std::map<int, QString> texts = {
    {1, QStringLiteral("６弦から４弦、６弦から５弦へのチューニングの変更はできません。")},
    {2, QStringLiteral("４弦から６弦、４弦から５弦へのチューニングの変更はできません。")},
    {3, QStringLiteral("この小節には音符の追加は出来ません。")},
    {4, QStringLiteral("次の小節に追加しますか？")},
    {5, QStringLiteral("１段目のTopを設定してください｡")},
    {6, QStringLiteral("前回システムが異常終了したようです。")},
    {7, QStringLiteral("前回作成途中のＴＡＢファイルを復元しますか？")},
    {8, QStringLiteral("復元したリカバリー情報は、次回正常終了時に削除されます。")},
    {9, QStringLiteral("ＴＡＢファイルを別名で保存するか、コピーして下さい。")},
    {13, QStringLiteral("このシステムでは、小さいフォントを使用する事をお勧めします。")},
    {14, QStringLiteral("フォントを変更するには、")},
    {15, QStringLiteral("コントロールパネルより画面のアイコンをクリックします。")},
    {16, QStringLiteral("設定タグ内の詳細ボタンをクリックして、フォントサイズを")},
    {17, QStringLiteral("小さいフォントに変更します。")},
    {18, QStringLiteral("ｲﾝﾀｰﾊﾞﾙが設定されていません。")},
    {19, QStringLiteral("Iniファイルの設定が壊れています。")},
    {20, QStringLiteral("正しい内容を問い合わせてください。")},
    // Shown when a row background picture is missing.
    {21, QStringLiteral("イメージファイルが存在しません。")},
    {22, QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄに追加する前にTABファイルを保存してください。")},
    {23, QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙに追加しますか？")},
    {26, QStringLiteral("１ページ内に収まらなかった段があります。")},
    {27, QStringLiteral("他のプロジェクトに追加して楽譜を再作成してください。")},
    {28, QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙから削除しますか？")},
    {29, QStringLiteral("これ以上段数を増やすことは出来ません。ﾌﾟﾛｼﾞｪｸﾄを分けて作成してください。")},
    {30, QStringLiteral("楽譜に音符が含まれていません。")},
    {31, QStringLiteral("すべての保存の確認をしますか？")},
    {32, QStringLiteral("確認しない場合は、全ての修正内容を取り消しますが、宜しいですか？")},
    {34, QStringLiteral("すべてのTAB譜を保存しますか？")},
    {35, QStringLiteral("Ｋｅｙを設定してください。")},
    {36, QStringLiteral("上行の移行しか行なえません。")},
    {38, QStringLiteral("５弦から６弦、５弦から４弦へのチューニングの変更はできません。")},
    };
    return texts;
}

}  // namespace

// Callers must test the result before using it: an id in a gap, such as 10, gives nothing instead
// of an empty text.
std::optional<QString> messageText(int id) {
    const auto& texts = table();
    auto it = texts.find(id);
    if (it == texts.end()) return std::nullopt;
    return it->second;
}

QString applicationTitle() { return QStringLiteral("Morvel"); }

}  // namespace resources
