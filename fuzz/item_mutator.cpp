#include "fuzz/item_mutator.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

namespace {

// The limits of the items' 8-, 16- and 32-bit fields, the largest font size and the format's
// counts (6 strings, 8 measures, 24 notes, 42 items of a record).
constexpr std::string_view kBoundaries[] = {
    "0",     "1",     "-1",     "6",      "7",     "8",     "9",          "24",
    "42",    "255",   "256",    "2048",   "2049",  "32767", "32768",      "-32768",
    "-32769", "65535", "65536", "16777216", "-16777216", "2147483647", "-2147483648"};

// Where a number stands: its bytes, without quotes, and its line.
struct Item {
    size_t begin;
    size_t end;
    size_t line;
};

bool isNumber(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<Item> numbers(std::string_view bytes) {
    std::vector<Item> items;
    size_t line = 0;
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        const bool lineEnd = i == bytes.size() || bytes[i] == '\n';
        if (!lineEnd && bytes[i] != ',') continue;
        size_t begin = start;
        size_t end = i;
        while (end > begin && (bytes[end - 1] == '\r' || bytes[end - 1] == ' ')) --end;
        if (end - begin >= 2 && bytes[begin] == '"' && bytes[end - 1] == '"') {
            ++begin;
            --end;
        }
        if (isNumber(bytes.substr(begin, end - begin))) items.push_back({begin, end, line});
        if (lineEnd) ++line;
        start = i + 1;
    }
    return items;
}

}  // namespace

size_t mutateItems(uint8_t* data, size_t size, size_t maxSize, unsigned seed, ByteMutator bytes) {
    std::minstd_rand random(seed);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<Item> items = random() % 2 == 0 ? std::vector<Item>{} : numbers(input);
    if (items.empty()) return bytes(data, size, maxSize);

    // A line first, then a number on it: each record gets its share, however few numbers it
    // holds beside lines of many.
    std::vector<size_t> lineStarts;  // the first item of each line with numbers
    for (size_t k = 0; k < items.size(); ++k) {
        if (k == 0 || items[k].line != items[k - 1].line) lineStarts.push_back(k);
    }
    const size_t line = random() % lineStarts.size();
    const size_t lineEnd = line + 1 < lineStarts.size() ? lineStarts[line + 1] : items.size();
    const size_t first = lineStarts[line] + random() % (lineEnd - lineStarts[line]);
    size_t last = first;  // one item, or a run along its line
    if (random() % 2 != 0) {
        const size_t run = 1 + random() % 16;
        while (last + 1 < lineEnd && last - first + 1 < run) ++last;
    }
    std::string value;
    if (random() % 4 == 0) {
        const Item& other = items[random() % items.size()];
        value = input.substr(other.begin, other.end - other.begin);
    } else {
        value = kBoundaries[random() % std::size(kBoundaries)];
    }

    std::string out;
    size_t from = 0;
    for (size_t k = first; k <= last; ++k) {
        out.append(input.substr(from, items[k].begin - from));
        out.append(value);
        from = items[k].end;
    }
    out.append(input.substr(from));
    if (out.size() > maxSize) return bytes(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

}  // namespace fuzz
