#pragma once
// A TAB file at the counts' limit, for the tests of the documents and of the program.

#include <QByteArray>

// The fullest row a TAB file can count, four strings: 32767 texts with captions of 128 bytes
// and 32767 marks (their tags unquoted, as the writer will not write them), each at the longest
// whole positions, and 8 measures of 24 notes. Fewer texts or marks, or six strings, when asked.
inline QByteArray FullestTabRow(int texts = 32767, int marks = 32767, int strings = 4) {
    const QByteArray far = "-16777216,-16777216,-16777216,-16777216";
    QByteArray bytes = "\"TAB\",8," + QByteArray::number(texts) + ",\"C\"," +
                       QByteArray::number(marks) + ",22,\"\",\"\",\"\",\"303\"\r\n";
    const QByteArray caption(128, 'M');
    for (int i = 0; i < texts; ++i) bytes += "\"TEXT\"," + far + ",\"" + caption + "\",2047.75\r\n";
    for (int i = 0; i < marks; ++i) bytes += "\"REP\"," + far + ",8\r\n";
    const int items = 10 + 8 * strings;  // 42 or 58
    bytes += "\"\"";
    for (int i = 1; i < items; ++i) bytes += ",\"\"";
    bytes += "\r\n";
    for (int m = 0; m < 8; ++m) {
        for (int n = 1; n <= 24; ++n) {
            bytes += QByteArray::number(m) + ",0,24," + QByteArray::number(n) + ",0,0,0,0,0,0";
            bytes += ",255,1,0,0,0,0,0,2";
            for (int k = 2; k <= strings; ++k) bytes += ",0,0,0,0,0,0,0,0";
            bytes += "\r\n";
        }
    }
    return bytes;
}
