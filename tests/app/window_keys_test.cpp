// One table of the window's keys: the shortcuts the window installs, the key
// list the build writes into the help page, and the README's Keys section all
// say the same.
#include "window_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QKeySequence>
#include <QShortcut>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/window_keys.h"

namespace sinevane {
namespace {

using Row = std::pair<std::string, std::string>; // keys, what they do

// Joins the key's non-null entries of Keys, each wrapped in `before` and `after`: F1 and F2 with
// ", ", "<kbd>" and "</kbd>" give "<kbd>F1</kbd>, <kbd>F2</kbd>".
std::string KeysOf(const WindowKey& key, const std::string& separator, const std::string& before = "",
                   const std::string& after = "")
{
    std::string keys;
    for (const char* k : key.Keys) {
        // The separator depends on what has been gathered so far, not on the position, so a null
        // entry leaves no stray separator.
        if (k) keys += (keys.empty() ? "" : separator) + before + k + after;
    }
    return keys;
}

std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    // A string that is empty or all spaces has no first character to keep, and substr would throw
    // on npos.
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// A file that cannot be opened reads as empty, so callers assert that the text is not empty before
// comparing it.
std::string ReadText(const char* path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// The rows of the first table after "## Keys".
std::vector<Row> ReadmeKeys(const std::string& readme)
{
    std::vector<Row> rows;
    const auto section = readme.find("\n## Keys\n");
    if (section == std::string::npos) return rows;
    std::size_t at = readme.find("\n|", section);
    bool header = true;
    // `at` stays on the newline before a row; the first line that does not start with a bar ends
    // the table.
    while (at != std::string::npos && at + 1 < readme.size() && readme[at + 1] == '|') {
        const std::size_t end = readme.find('\n', at + 1);
        // On a last line without a newline `end` is npos: substr stops at the end of the text, and
        // the loop then ends.
        const std::string line = readme.substr(at + 1, end - at - 1);
        const auto middle = line.find(" | ");
        if (!header && !line.starts_with("|---") && middle != std::string::npos) {
            // For "| F1 | Help |" `middle` is 4, so the cells are " F1" and "Help " before
            // trimming; the count leaves out the closing bar.
            rows.emplace_back(Trimmed(line.substr(1, middle - 1)), Trimmed(line.substr(middle + 3, line.size() - middle - 4)));
        }
        header = false;
        at = end;
    }
    return rows;
}

TEST(WindowKeys, TheReadmeListsTheKeyTable)
{
    std::vector<Row> table;
    for (const WindowKey& key : WindowKeys()) table.emplace_back(KeysOf(key, ", "), key.Does);
    const std::string readme = ReadText(SINEVANE_README);
    ASSERT_FALSE(readme.empty()) << SINEVANE_README;
    EXPECT_EQ(ReadmeKeys(readme), table) << "the README's Keys table and src/app/window_keys.cpp differ";
}

TEST(WindowKeys, TheBuiltHelpPageListsTheKeyTable)
{
    const std::string page = ReadText(SINEVANE_BUILT_HELP_PAGE);
    ASSERT_FALSE(page.empty()) << SINEVANE_BUILT_HELP_PAGE;
    EXPECT_EQ(page.find("<!-- generated: window-keys -->"), std::string::npos) << "the marker is replaced";
    std::size_t last = 0;
    for (const WindowKey& key : WindowKeys()) {
        const std::string row = "<tr><td>" + KeysOf(key, ", ", "<kbd>", "</kbd>") + "</td><td>" + key.Does + "</td></tr>";
        const auto at = page.find(row);
        ASSERT_NE(at, std::string::npos) << row;
        // Rows must appear in strictly rising positions, so a repeated row fails too.
        EXPECT_GT(at, last) << "in the table's order: " << row;
        last = at;
    }
}

class WindowShortcuts : public test::WindowTest {};

TEST_F(WindowShortcuts, AreTheTablesWindowKeys)
{
    std::vector<std::string> installed, table;
    for (const QShortcut* shortcut : form->findChildren<QShortcut*>()) {
        EXPECT_EQ(shortcut->context(), Qt::WindowShortcut);
        // PortableText does not vary with platform or language, so the table's keys must be
        // spelled that way.
        for (const QKeySequence& k : shortcut->keys()) installed.push_back(k.toString(QKeySequence::PortableText).toStdString());
    }
    for (const WindowKey& key : WindowKeys()) {
        // Keys with the Control action are expected to have no QShortcut.
        if (key.Action == KeyAction::Control) continue;
        for (const char* k : key.Keys) {
            if (k) table.emplace_back(k);
        }
    }
    // The order of installation does not matter, but sorting keeps duplicates, so a key installed
    // twice still fails.
    std::ranges::sort(installed);
    std::ranges::sort(table);
    EXPECT_EQ(installed, table);
}

} // namespace
} // namespace sinevane
