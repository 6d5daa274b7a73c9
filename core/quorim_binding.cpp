#include "core/quorim_binding.h"

namespace quorim {

void setLibraryFolder(const QString&) {}

int32_t GetKeyIndex(const QString&) { throw QuorimError("libQuorim.so is not bound yet"); }
int32_t GetKey(int32_t, QString&) { throw QuorimError("libQuorim.so is not bound yet"); }
int32_t GetChord(int32_t, const QString&, int32_t, std::array<int32_t, 4>&) {
    throw QuorimError("libQuorim.so is not bound yet");
}
int32_t GetFivelinePosTable(const QString&, FivelinePosTable&) {
    throw QuorimError("libQuorim.so is not bound yet");
}
int32_t GetFivelinePosTable2(const QString&, FivelinePosTable&) {
    throw QuorimError("libQuorim.so is not bound yet");
}
int32_t EnumChordTable(ChordTableRecord&, int32_t) {
    throw QuorimError("libQuorim.so is not bound yet");
}

}  // namespace quorim
