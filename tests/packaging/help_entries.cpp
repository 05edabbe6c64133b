/*
 * Turns help text into entries line by line with regular expressions, then answers questions about
 * those entries as sorted sets, so a name or extension given twice counts once. Markdown takes one
 * step more: its fenced lines are pulled out first and then parsed like help text. Nothing is kept
 * between calls except the compiled patterns.
 */
#include "help_entries.h"

#include <algorithm>
#include <regex>
#include <sstream>

namespace sinevane::test {

std::vector<HelpEntry> HelpEntries(const std::string& help)
{
    // The names match lazily, so "  -o, --output FILE  Write it" splits into "-o, --output FILE"
    // and "Write it". With no second part, the meaning starts empty and comes from the lines
    // below.
    static const std::regex entryLine(R"(^ {1,10}(-\S.*?)(?: {2,}(\S.*))?$)");
    static const std::regex moreLine(R"(^ {11,}(\S.*)$)");
    // A name counts only at the start or after ", ", and ends at the first character outside its
    // set: "--sweep=X" gives "--sweep".
    static const std::regex optionName(R"((?:^|, )(--?[A-Za-z][A-Za-z0-9-]*))");
    std::vector<HelpEntry> entries;
    bool inEntry = false;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, entryLine)) {
            HelpEntry entry{m[1].str(), {}, m[2].str()};
            for (std::sregex_iterator it(entry.Names.begin(), entry.Names.end(), optionName), end; it != end; ++it) {
                entry.Options.push_back((*it)[1].str());
            }
            entries.push_back(entry);
            inEntry = true;
        } else if (inEntry && std::regex_match(line, m, moreLine)) {
            entries.back().Text += " " + m[1].str();
        } else {
            // A blank line ends the entry too, so indented text after it is not added to the
            // meaning.
            inEntry = false;
        }
    }
    return entries;
}

std::set<std::string> OptionsOf(const std::vector<HelpEntry>& entries)
{
    std::set<std::string> options;
    for (const HelpEntry& e : entries) options.insert(e.Options.begin(), e.Options.end());
    return options;
}

std::set<std::string> ExtensionsOf(const std::vector<HelpEntry>& entries, const std::string& option)
{
    // Three or four letters, so that "e.g." is none.
    static const std::regex extension(R"(\.([a-z][a-z0-9]{2,3})\b)");
    // The option under all its names: "--output" also as "-o", whose other
    // entries name more.
    std::set<std::string> names = {option};
    // All names must be gathered before any text is searched, since an entry naming only "-o" may
    // precede the one that ties it to "--output".
    for (const HelpEntry& e : entries) {
        if (std::ranges::find(e.Options, option) != e.Options.end()) names.insert(e.Options.begin(), e.Options.end());
    }
    std::set<std::string> found;
    for (const HelpEntry& e : entries) {
        if (std::ranges::none_of(e.Options, [&](const std::string& o) { return names.contains(o); })) continue;
        for (std::sregex_iterator it(e.Text.begin(), e.Text.end(), extension), end; it != end; ++it) {
            found.insert((*it)[1].str());
        }
    }
    return found;
}

std::string CodeBlocks(const std::string& markdown)
{
    std::string code;
    bool inBlock = false;
    std::istringstream lines(markdown);
    for (std::string line; std::getline(lines, line);) {
        // The fence line itself is dropped, with any language name after the backticks; a block
        // never closed runs to the end of the text.
        if (line.starts_with("```")) {
            inBlock = !inBlock;
        } else if (inBlock) {
            code += line + "\n";
        }
    }
    return code;
}

} // namespace sinevane::test
