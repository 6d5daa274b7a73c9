/*
 * Feeds small byte strings to RecordReader and RecordWriter and checks the items and refusals that
 * come back. The note tests work one level up: a record is read into an IntRec, CheckOnpuRec
 * refuses bad values, and SetOnpuFromRec then stores the note in a DanRec, adding to the caller's
 * label and rest counts. The string count is passed as the count less one, so 3 means four
 * strings. Tests set only the record items they need and rely on a new IntRec holding zeros.
 */
#include "documents/record_file.h"

#include <gtest/gtest.h>

#include <QList>
#include <functional>

namespace {

TEST(RecordReader, ReadsQuotedAndPlainItemsAcrossLineEnds) {
    // The three line ends differ on purpose: CR LF, LF alone and CR alone each close a line. Text
    // between a closing quote and the next comma, here junk, is dropped.
    RecordReader in(QByteArray("\"a,b\",  12 ,\"\"\r\n-7,\"x\"junk,plain text\n\"end\"\r"));
    EXPECT_EQ(in.readItem(), QStringLiteral("a,b"));
    EXPECT_EQ(in.readInt(), 12);
    EXPECT_EQ(in.readItem(), QString());
    EXPECT_EQ(in.line(), 2);
    EXPECT_EQ(in.readInt(), -7);
    EXPECT_EQ(in.readItem(), QStringLiteral("x"));
    EXPECT_EQ(in.readItem(), QStringLiteral("plain text"));
    EXPECT_EQ(in.readItem(), QStringLiteral("end"));
    EXPECT_TRUE(in.atEnd());
    EXPECT_THROW(in.readItem(), RecordFileError);
}

TEST(RecordReader, DecodesShiftJisText) {
    // The second byte of the first character is 0x43, an ASCII letter, so the text has to be
    // decoded in byte pairs.
    RecordReader in(QByteArray("\"\x83\x43\x83\x93\x83\x67\x83\x8D\",\"B\x81\xF3\"\r\n"));
    EXPECT_EQ(in.readItem(), QStringLiteral("イントロ"));
    EXPECT_EQ(in.readItem(), QStringLiteral("B♭"));
}

TEST(RecordReader, ARecordMayRunOverSeveralLinesButMustEndWithOne) {
    QByteArray text;
    // The line break after item 20 stands in place of its comma, so it separates items without
    // ending the 42-item record.
    for (int i = 0; i < 42; ++i) text += QByteArray::number(i) + (i == 20 ? "\r\n" : ",");
    text.chop(1);
    // The extra blank line must not count as another record, or atEnd would be false after the
    // only one.
    text += "\r\n\r\n";
    RecordReader in(text);
    IntRec rec;
    in.FileIntRec(rec, 3);
    EXPECT_EQ(rec[20], 20);
    EXPECT_EQ(rec[41], 41);
    EXPECT_TRUE(in.atEnd());
}

TEST(RecordReader, RecordsOfAnotherStringCountAreRefused) {
    QByteArray sixStrings;
    for (int i = 0; i < 58; ++i) sixStrings += "0,";
    sixStrings.chop(1);
    sixStrings += "\r\n";
    IntRec rec;
    // Two lines give 116 items, more than enough for 42, so the refusal comes from the record
    // ending in mid-line and not from running out of data.
    RecordReader asFour(sixStrings + sixStrings);
    EXPECT_THROW(asFour.FileIntRec(rec, 3), RecordFileError);
    RecordReader asSix(sixStrings);
    EXPECT_NO_THROW(asSix.FileIntRec(rec, 5));
    // Four-string lines read as six strings run short at the end of the file.
    RecordReader shortFile(QByteArray("1,2,3\r\n"));
    EXPECT_THROW(shortFile.FileIntRec(rec, 5), RecordFileError);
}

TEST(RecordReader, IntegerItemsMustBeWholeNumbersInRange) {
    for (const char* bad : {"1.5", "abc", "32768", "-32769", "1 2"}) {
        RecordReader in(QByteArray(bad) + "\r\n");
        EXPECT_THROW(in.readInt(), RecordFileError) << bad;
    }
    RecordReader in(QByteArray("\"12\",,-32768\r\n"));
    EXPECT_EQ(in.readInt(), 12);
    // An empty item reads as zero and is not an error.
    EXPECT_EQ(in.readInt(), 0);
    EXPECT_EQ(in.readInt(), -32768);
}

TEST(RecordWriter, KeepsEveryRecordWhole) {
    RecordWriter out;
    out.item(QStringLiteral("say \"hi\"\r\nnow"));
    out.item(QStringLiteral("€"));
    out.item(int16_t{-3});
    out.number(1200);
    out.number(9.75);
    out.number(0.5);
    out.endRecord();
    // A double quote becomes a single one, CR and LF become a space each, and a character that
    // Shift-JIS lacks becomes a question mark. Otherwise text could end its item or record early.
    EXPECT_EQ(out.bytes(), QByteArray("\"say 'hi'  now\",\"?\",-3,1200,9.75,0.5\r\n"));
    RecordReader in(out.bytes());
    EXPECT_EQ(in.readItem(), QStringLiteral("say 'hi'  now"));
}

TEST(RecordWriter, FiveStringRecordsCarryASpareLastItem) {
    StrRec strings;
    IntRec numbers;
    RecordWriter out;
    out.FileStrRec(strings, 4);
    out.FileIntRec(numbers, 4);
    const QList<QByteArray> lines = out.bytes().split('\n');
    // A record has 10 items and 8 more per string: 42 for four strings and 58 for six. Five
    // strings give 50, and the spare item makes 51.
    EXPECT_EQ(lines[0].count(',') + 1, 51);
    EXPECT_TRUE(lines[0].endsWith(",\"\"\r"));
    EXPECT_EQ(lines[1].count(',') + 1, 51);
    EXPECT_EQ(RecordLength(3), 42);
    EXPECT_EQ(RecordLength(5), 58);
}

// A row with one note per string count, written and read back through a fresh row.
TEST(NoteRecords, RoundTripForFourFiveAndSixStrings) {
    for (int16_t lineCnt : {3, 4, 5}) {
        DanRec row;
        SyosetsuRec& measure = row.SyosetsuData[1];
        measure.OnpuCount = 2;
        for (int n = 1; n <= 2; ++n) {
            OnpuRec& note = measure.OnpuData[n];
            note.OnpuNo = static_cast<int16_t>(n);
            note.OnpuAttr = 0xA8;
            note.RenpuType = 2;
            note.RenpuMark = 255;
            for (int k = 1; k <= lineCnt + 1; ++k) {
                note.Exist[k] = 255;
                note.Flet[k] = static_cast<uint8_t>(k + n);
                note.OnpuType[k] = 3;
                note.OnpuTick[k] = 18;  // dotted eighth
                note.Pitch5Sen[k] = static_cast<uint8_t>(10 + k);
                note.Line5Sen[k] = static_cast<int16_t>(-k);
                note.Sign5Sen[k] = 0x80;
                note.Efect[k] = 0x20;
            }
        }
        RecordWriter out;
        IntRec rec;
        WriteDanRecords(out, rec, row, 4, 3, lineCnt);

        DanRec back;
        int16_t labels = 0, rests = 0;
        RecordReader in(out.bytes());
        while (!in.atEnd()) {
            IntRec item;
            in.FileIntRec(item, lineCnt);
            EXPECT_EQ(item[1], 4);
            CheckOnpuRec(item, false, lineCnt);
            SetOnpuFromRec(item, false, back, lineCnt, labels, rests);
        }
        // Nothing here sets OnpuCount in the new row, so equality also needs SetOnpuFromRec to
        // restore it from the record.
        EXPECT_EQ(back, row) << lineCnt;
        EXPECT_EQ(labels, 2 * (lineCnt + 1));
        EXPECT_EQ(rests, 0);
    }
}

TEST(NoteRecords, LegacyFlagsBecomeTheAttributeByte) {
    IntRec rec;
    rec[2] = rec[3] = 1;
    rec[4] = 1;   // tie
    rec[7] = 5;   // slur
    rec[8] = -1;  // stems down
    rec[10] = 255;
    rec[17] = 2;
    DanRec row;
    // Set before the record is applied, to show that a legacy record leaves this field alone.
    row.SyosetsuData[0].OnpuData[1].RenpuType = 3;
    int16_t labels = 0, rests = 0;
    CheckOnpuRec(rec, true, 3);
    SetOnpuFromRec(rec, true, row, 3, labels, rests);
    const OnpuRec& note = row.SyosetsuData[0].OnpuData[1];
    // The flags 1, 5 and -1 merge into one byte, 0x80 + 0x40 + 0x04.
    EXPECT_EQ(note.OnpuAttr, 0xC4);
    EXPECT_EQ(note.RenpuType, 3);
    EXPECT_EQ(note.OnpuTick[1], 24);
}

TEST(NoteRecords, AStaffPitchOutsideOneToThirtyOneKeepsTheStaffCache) {
    for (int16_t pitch : {0, 32}) {
        IntRec rec;
        rec[2] = rec[3] = 1;
        rec[10] = 255;
        rec[12] = pitch;
        rec[13] = 9;
        rec[15] = 0x40;  // pull-off
        rec[17] = 23;    // a quarter rest
        rec[11] = 1;
        DanRec row;
        OnpuRec& note = row.SyosetsuData[0].OnpuData[1];
        // These values differ from the record's 9, so an overwrite would show. Only the staff
        // fields are held back; the effect from the same record is still stored.
        note.Pitch5Sen[1] = 7;
        note.Line5Sen[1] = 3;
        int16_t labels = 0, rests = 0;
        SetOnpuFromRec(rec, false, row, 5, labels, rests);
        EXPECT_EQ(note.Pitch5Sen[1], 7);
        EXPECT_EQ(note.Line5Sen[1], 3);
        EXPECT_EQ(note.Efect[1], 0x40);
        EXPECT_EQ(rests, 1);
        EXPECT_EQ(labels, 0);
    }
}

TEST(NoteRecords, IndexesCountsAndCodesAreCheckedBeforeTheyAreStored) {
    const std::function<void(IntRec&)> bad[] = {
        [](IntRec& r) { r[0] = 8; },
        [](IntRec& r) { r[0] = -1; },
        [](IntRec& r) {
            // Both are raised together so that the note number stays within the count and the
            // count itself is what gets refused.
            r[2] = 25;
            r[3] = 25;
        },
        [](IntRec& r) { r[3] = 0; },
        [](IntRec& r) { r[3] = 3; },  // past the measure's note count 2
        [](IntRec& r) { r[4] = 256; },
        [](IntRec& r) { r[11] = -1; },
        [](IntRec& r) {
            // Pitch 5 is within 1 to 31, so the staff items apply and 300, too big for a byte,
            // must be refused.
            r[12] = 5;
            r[14] = 300;
        },
        [](IntRec& r) { r[17] = 12; },  // no such note value
        [](IntRec& r) {
            // Items 18 and 25 belong to the second string, 8 places after 10 and 17 of the first.
            // The note value is checked because 255 makes that string sound.
            r[25] = 9;
            r[18] = 255;
        },
    };
    for (size_t i = 0; i < std::size(bad); ++i) {
        IntRec rec;
        rec[2] = 2;
        rec[3] = 1;
        rec[10] = 255;
        rec[17] = 2;
        bad[i](rec);
        EXPECT_THROW(CheckOnpuRec(rec, false, 3), RecordFileError) << i;
    }
    IntRec silent;
    silent[2] = silent[3] = 1;
    silent[25] = 12;  // a string that does not sound may carry any byte
    EXPECT_NO_THROW(CheckOnpuRec(silent, false, 3));
}

}  // namespace
