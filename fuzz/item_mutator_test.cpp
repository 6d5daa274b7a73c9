// The mutation the fuzz targets use on files of comma-separated items.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/item_mutator.h"

namespace {

bool byteMutatorCalled = false;

size_t byteMutator(uint8_t*, size_t size, size_t) {
    byteMutatorCalled = true;
    return size;
}

std::vector<std::vector<std::string>> itemsOf(const std::string& text) {
    std::vector<std::vector<std::string>> lines(1);
    std::string item;
    for (const char c : text) {
        if (c == ',' || c == '\n') {
            lines.back().push_back(item);
            item.clear();
            if (c == '\n') lines.emplace_back();
        } else {
            item += c;
        }
    }
    lines.back().push_back(item);
    return lines;
}

bool isNumber(std::string item, bool& quoted) {
    if (!item.empty() && item.back() == '\r') item.pop_back();
    quoted = item.size() >= 2 && item.front() == '"' && item.back() == '"';
    if (quoted) item = item.substr(1, item.size() - 2);
    if (!item.empty() && item.front() == '-') item.erase(0, 1);
    return !item.empty() && item.find_first_not_of("0123456789") == std::string::npos;
}

// Whatever the seed, the result fits maxSize, keeps every line and item, and changes numbers
// only, into numbers quoted as they were; a run along a line does happen.
TEST(ItemMutator, ChangesWholeNumbersOnlyAndNeverPassesTheSize) {
    const std::string input = "\"TAB\",8,0,\"C\"\r\n\"600\",\"2100\",\"x1\",12,\"\"\r\n-5,abc,\"7\"";
    const auto before = itemsOf(input);
    int runs = 0;
    int byteCalls = 0;
    for (unsigned seed = 0; seed < 4000; ++seed) {
        const size_t maxSize = input.size() + 10;
        std::vector<uint8_t> data(maxSize + 64, 0);
        std::memcpy(data.data(), input.data(), input.size());
        byteMutatorCalled = false;
        const size_t size = fuzz::mutateItems(data.data(), input.size(), maxSize, seed, byteMutator);
        ASSERT_LE(size, maxSize) << seed;
        byteCalls += byteMutatorCalled;
        if (byteMutatorCalled) continue;
        const auto after = itemsOf(std::string(data.begin(), data.begin() + size));
        ASSERT_EQ(after.size(), before.size()) << seed;
        int changed = 0;
        for (size_t line = 0; line < before.size(); ++line) {
            ASSERT_EQ(after[line].size(), before[line].size()) << seed;
            for (size_t i = 0; i < before[line].size(); ++i) {
                if (after[line][i] == before[line][i]) continue;
                bool quotedBefore = false;
                bool quotedAfter = false;
                ASSERT_TRUE(isNumber(before[line][i], quotedBefore)) << seed << before[line][i];
                ASSERT_TRUE(isNumber(after[line][i], quotedAfter)) << seed << after[line][i];
                EXPECT_EQ(quotedAfter, quotedBefore) << seed;
                ++changed;
            }
        }
        if (changed >= 2) ++runs;
    }
    EXPECT_GT(runs, 0);
    EXPECT_GT(byteCalls, 1000);  // half of the calls, and those that would pass the size
}

// The lines whose items a mutation changed.
std::vector<size_t> changedLines(const std::string& before, const std::string& after) {
    const auto a = itemsOf(before);
    const auto b = itemsOf(after);
    std::vector<size_t> lines;
    for (size_t line = 0; line < a.size() && line < b.size(); ++line) {
        if (a[line] != b[line]) lines.push_back(line);
    }
    return lines;
}

std::string mutated(const std::string& input, unsigned seed, bool& items) {
    std::vector<uint8_t> data(input.begin(), input.end());
    data.resize(input.size() + 4096);
    byteMutatorCalled = false;
    const size_t size =
        fuzz::mutateItems(data.data(), input.size(), data.size(), seed, byteMutator);
    items = !byteMutatorCalled;
    return std::string(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
}

std::string numbersLine(int count) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        if (i > 0) line += ',';
        line += std::to_string(100 + i);
    }
    return line;
}

// Over a fixed set of seeds, a line of 2 numbers between lines of 40 gets about a third of the
// item mutations (3,273 of 10,001), not its 2 in 82 of the numbers (about 240).
TEST(ItemMutator, EachLineGetsItsShare) {
    const std::string input =
        numbersLine(40) + "\r\n\"TEXT\",5,6\r\n" + numbersLine(40) + "\r\n";
    int itemCalls = 0;
    int shortLine = 0;
    for (unsigned seed = 0; seed < 20000; ++seed) {
        bool items = false;
        const std::string out = mutated(input, seed, items);
        itemCalls += items;
        const auto lines = changedLines(input, out);
        if (items && lines.size() == 1 && lines[0] == 1) ++shortLine;
    }
    // Less those that set a number to what it was.
    EXPECT_GT(shortLine, itemCalls / 3 * 9 / 10) << shortLine << " of " << itemCalls;
}

// A run of numbers ends with its line.
TEST(ItemMutator, ARunStaysOnItsLine) {
    const std::string input = "1,2\r\n3\r\n\"x\",4,5\r\n6,7";
    int runs = 0;
    for (unsigned seed = 0; seed < 2000; ++seed) {
        bool items = false;
        const std::string out = mutated(input, seed, items);
        const auto lines = changedLines(input, out);
        ASSERT_LE(lines.size(), 1u) << seed << "\n" << out;
        if (lines.size() == 1) {
            const auto before = itemsOf(input)[lines[0]];
            const auto after = itemsOf(out)[lines[0]];
            int changed = 0;
            for (size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
            runs += changed >= 2;
        }
    }
    EXPECT_GT(runs, 0);
}

// A quoted number is a number: "7" is changed, and stays quoted.
TEST(ItemMutator, AQuotedNumberIsChanged) {
    const std::string input = "\"TAB\",\"7\"";
    int changed = 0;
    for (unsigned seed = 0; seed < 200; ++seed) {
        bool items = false;
        const std::string out = mutated(input, seed, items);
        if (!items || out == input) continue;
        ++changed;
        bool quoted = false;
        ASSERT_TRUE(isNumber(itemsOf(out)[0][1], quoted)) << out;
        EXPECT_TRUE(quoted) << out;
        EXPECT_EQ(itemsOf(out)[0][0], "\"TAB\"") << out;
    }
    EXPECT_GT(changed, 50);
}

TEST(ItemMutator, AnInputWithoutANumberGoesToTheByteMutations) {
    std::string input = "\"TAB\",abc,\"\"";
    for (unsigned seed = 0; seed < 50; ++seed) {
        byteMutatorCalled = false;
        fuzz::mutateItems(reinterpret_cast<uint8_t*>(input.data()), input.size(), input.size(),
                          seed, byteMutator);
        EXPECT_TRUE(byteMutatorCalled) << seed;
    }
}

}  // namespace
