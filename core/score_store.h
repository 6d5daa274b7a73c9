#pragma once
// The editor's score and shared state: the records of rows, measures and notes, the row
// layouts, the current-note buffer, the clipboard, the undo store and every shared variable.
// One ScoreState per deliverable, reached through state(); resetState() gives the zero state.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/bounded_array.h"

// Positions and sizes in twips.
struct PosRect {
    int16_t Top = 0;
    int16_t Left = 0;
    int16_t Height = 0;
    int16_t Width = 0;
    bool operator==(const PosRect&) const = default;
};

// Per-string arrays: bounds 0..7, indexed by the string number 1..6.
template <typename T>
using StringArray = BArray<T, 0, 7>;

// One column of the score (the strings struck together), or one rest.
struct OnpuRec {
    int16_t OnpuNo = 0;
    uint8_t BeatNo = 0;
    uint8_t RenpuPos = 0;
    uint8_t RenpuType = 0;
    uint8_t RenpuMark = 0;
    uint8_t OnpuAttr = 0;
    StringArray<uint8_t> Exist;
    StringArray<uint8_t> Flet;
    StringArray<uint8_t> OnpuType;
    StringArray<uint8_t> OnpuTick;
    StringArray<PosRect> LabRect;
    StringArray<uint8_t> Pitch5Sen;
    uint8_t RinjiMark = 0;
    uint8_t ShiftMark = 0;
    StringArray<BArray<int16_t, 0, 7>> Onpu5SenPos;
    StringArray<int16_t> Line5Sen;
    StringArray<uint8_t> Sign5Sen;
    StringArray<uint8_t> Efect;
    bool operator==(const OnpuRec&) const = default;
};

// A column is a rest exactly when string 1 sounds with a rest code.
inline bool IsKyufu(const OnpuRec& note) { return note.Exist[1] == 255 && note.OnpuType[1] > 20; }

constexpr int kMaxOnpu = 24;      // notes per measure
constexpr int kMaxSyosetsu = 8;   // measures per row
constexpr int kMaxDan = 10;       // row windows
constexpr int kMaxStrings = 6;
// A measure's width is an Integer: a file holds none wider.
constexpr int kMaxMeasureWidth = 32767;

struct SyosetsuRec {
    int16_t DrawFlag = 0;
    int16_t OnpuCount = 0;
    BArray<OnpuRec, 0, kMaxOnpu> OnpuData;  // slot 0 stays all zero
    int16_t KugiriFlag = 0;
    BArray<QString, 0, 1> ChordName;
    int16_t ChordPos = 0;
    BArray<int16_t, 0, 7> SyosetsuFlag;
    bool operator==(const SyosetsuRec&) const = default;
};

struct DanRec {
    int16_t SyosetsuCnt = 0;
    BArray<SyosetsuRec, 0, kMaxSyosetsu> SyosetsuData;  // element 8 is spare
    int16_t RepStartFlag = 0;
    bool operator==(const DanRec&) const = default;
};

// Row layout, in twips.
struct DanPosRec {
    PosRect Area5Sen;
    PosRect AreaTab;
    int16_t Interval5Sen = 0;
    int16_t IntervalTab = 0;
    BArray<PosRect, 0, kMaxSyosetsu> SyosetsuPos;  // element SyosetsuCount: Left = right end
    bool operator==(const DanPosRec&) const = default;
};

// Note value codes.
enum OnpuTypeCode : uint8_t {
    kZen = 0, kNibu = 1, kShibu = 2, kHachibu = 3, kJurokubu = 4, kSanjuniBu = 5,
    kRenpu8 = 6, kRenpu4 = 7, kRenpu2 = 8,
    kZenKyufu = 21, kNibuKyufu = 22, kShibuKyufu = 23, kHachibuKyufu = 24, kJurokubuKyufu = 25,
};

// OnpuAttr bit numbers (weight 0x80 >> n) and weights.
enum OnpuAttrBit : int {
    kAttrTie = 0, kAttrSlur = 1, kAttrDotted = 2, kAttrRenpuMiddle = 3,
    kAttrJoinBeam = 4, kAttrStemDown = 5, kAttrBeatHead = 6,
};
constexpr uint8_t kAttrTieMask = 0x80, kAttrSlurMask = 0x40, kAttrDottedMask = 0x20,
                  kAttrRenpuMiddleMask = 0x10, kAttrJoinBeamMask = 0x08,
                  kAttrStemDownMask = 0x04, kAttrBeatHeadMask = 0x02;

// Efect weights.
constexpr uint8_t kEfectHammerOn = 0x80, kEfectPullOff = 0x40, kEfectSlide = 0x20;

// SyosetsuFlag indexes.
enum SyosetsuFlagIndex : int {
    kFlagRepEndStaff = 0, kFlagRepEndTab = 1, kFlagBarStaff = 2, kFlagBarTab = 3,
    kFlagRepStartStaff = 4, kFlagRepStartTab = 5, kFlagEndMark = 7,
};

// ToolMode codes.
enum ToolModeCode : int16_t {
    kToolSelect = 0, kToolTabArea = 1, kToolText = 3, kToolRepMark = 4, kToolKugiri = 5,
    kToolErase = 8, kToolPointer = 9, kTool5Sen = 10,
};

// True and false as the Integer flags hold them.
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

struct ScoreState {
    BArray<DanRec, 0, kMaxDan> TabData;
    BArray<DanRec, 0, kMaxDan> UnDoArea;
    OnpuRec NowOnpu;
    OnpuRec ClipOnpu;
    BArray<DanPosRec, 0, kMaxDan> DanPos;
    BArray<QString, 0, kMaxDan> DanKey;
    BArray<int16_t, 0, 6> NowTuning;
    BArray<BArray<int16_t, 0, 6>, 0, 3> UserTuning;
    BArray<int16_t, 0, 50> RinjiMemo1;
    BArray<int16_t, 0, 50> RinjiMemo2;
    BArray<QString, 0, 3> RirekiList;  // recent projects, newest first
    bool RirekiListRead = false;       // the list above came from the settings file

    int16_t DanIndex = 0;
    int32_t CurDanFormId = 0;  // the id of the current row window, 0 for none
    int32_t DanCount = 0;
    int16_t SyosetsuIndex = 0;
    int16_t AddSyosetsuIndex = 0;
    int16_t SyosetsuCount = 0;
    int16_t MeterType = 0;
    int16_t LineCnt = 0;
    int16_t GakkiCode = 0;
    int16_t GakkiIndex = 0;
    int16_t HeonFlag = 0;
    int16_t RhythmPos = 0;
    int16_t ToolMode = 0;
    float LastMouseX = 0;
    float LastMouseY = 0;
    int16_t NowRhythm = 0;
    int16_t NowRenpuType = 0;
    int16_t HanonMode = 0;
    int16_t NewOnpuFlag = 0;
    int16_t AbortFlag = 0;
    int16_t AskSaveFlag = 0;
    // A recovery write of the current row is due (-1): set by note entry, cleared by the write.
    int16_t RecoveryFlag = 0;
    // While the program starts: the run flag read back, or 1 for rows left by a run that ended
    // without it; non-zero offers the rows of the recovery folder back.
    int16_t RestorePending = 0;
    int16_t RecoveryNo = 0;
    // A recovery write failed and was reported; the next one that succeeds clears it.
    bool RecoveryWriteReported = false;
    // Recovery files this run wrote or took over from a crashed run: no other file of the
    // Recovery folder is ever written over.
    QStringList RecoveryCopies;
    QString ProjectFile;
    int16_t ProjectLoading = 0;
    int16_t GakufuLoading = 0;
    QString LastFolder;
    QString WorkFolder;
    // The folder of the program's binaries: its libParlex.so is the only component this copy
    // runs, whatever another copy registered.
    QString ProgramFolder;
    int16_t WizardMode = 0;
    int16_t FletFormMove = 0;
    int16_t RhythmReDraw = 0;
    int16_t ChordFontSize = 0;
    int16_t FletFontSize = 0;
    int16_t LabPosMax = 0;
    int16_t KyufuMax = 0;
    int16_t LabPosWidth = 0;
};

// The state of this deliverable.
ScoreState& state();

// Back to the start state of the whole program (core/program_state.h): every record zero, every
// text empty, no window, no service installed.
void resetState();

// The values a program start sets before the settings are read.
void applyStartDefaults();
