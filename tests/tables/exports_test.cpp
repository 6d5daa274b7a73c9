// The library exports its six entry points and nothing else.

#include <elf.h>
#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <set>
#include <string>

#include "quorim_test_support.h"

namespace {

// Copies a T out of the file's bytes at the offset, or returns false and leaves out untouched when
// it would run past the end. memcpy is used because the offset need not be aligned for T.
template <typename T>
bool readAt(const QByteArray& file, quint64 offset, T& out) {
    // The room left is found by subtraction, after the offset is known to lie within the file;
    // offset + sizeof(T) could wrap round for a huge offset read from a header.
    if (offset > static_cast<quint64>(file.size()) ||
        sizeof(T) > static_cast<quint64>(file.size()) - offset)
        return false;
    std::memcpy(&out, file.constData() + offset, sizeof(T));
    return true;
}

// Names of the defined, non-local symbols of the dynamic symbol table of a 64-bit ELF file.
std::set<std::string> exportedSymbols(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    const QByteArray file = f.readAll();
    Elf64_Ehdr header;
    // The read comes first in the condition, so the header is filled before its bytes are
    // compared.
    if (!readAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        ADD_FAILURE() << "not a 64-bit ELF file";
        return {};
    }
    std::set<std::string> names;
    bool sawDynsym = false;
    for (int i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        if (!readAt(file, header.e_shoff + quint64(i) * header.e_shentsize, section)) break;
        // An entry size of 0 would make the symbol count below a division by zero.
        if (section.sh_type != SHT_DYNSYM || section.sh_entsize == 0) continue;
        sawDynsym = true;
        Elf64_Shdr strings;
        // For a symbol table, sh_link is the index of the section that holds its names.
        if (!readAt(file, header.e_shoff + quint64(section.sh_link) * header.e_shentsize, strings))
            break;
        for (quint64 s = 0; s < section.sh_size / section.sh_entsize; ++s) {
            Elf64_Sym symbol;
            if (!readAt(file, section.sh_offset + s * section.sh_entsize, symbol)) break;
            // Undefined symbols are the library's imports, not its exports.
            if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_BIND(symbol.st_info) == STB_LOCAL)
                continue;
            if (symbol.st_name >= strings.sh_size) continue;
            const char* name = file.constData() + strings.sh_offset + symbol.st_name;
            names.insert(std::string(name, strnlen(name, strings.sh_size - symbol.st_name)));
        }
    }
    EXPECT_TRUE(sawDynsym) << "no dynamic symbol table";
    return names;
}

}  // namespace

TEST(QuorimExports, ExactlyTheSixEntryPoints) {
    const std::set<std::string> expected = {
        "EnumChordTable",       "GetChord", "GetFivelinePosTable",
        "GetFivelinePosTable2", "GetKey",   "GetKeyIndex"};
    EXPECT_EQ(exportedSymbols(libraryPath()), expected);
}
