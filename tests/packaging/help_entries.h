#pragma once
// The option entries of a help text in GNU's layout, read as help2man reads
// them: an entry starts on a line indented by 1 to 10 spaces with "-"; its
// names run to the first two spaces, and deeper indented lines carry on its
// meaning.

#include <set>
#include <string>
#include <vector>

namespace sinevane::test {

struct HelpEntry {
    std::string Names;                  // "-o, --output FILE"
    std::vector<std::string> Options;   // "-o", "--output"
    std::string Text;                   // the meaning, over all its lines
};

std::vector<HelpEntry> HelpEntries(const std::string& help);

// Every option the entries name.
std::set<std::string> OptionsOf(const std::vector<HelpEntry>& entries);

// The file extensions the entries of `option`, under any of its names, name
// (".png" gives "png").
std::set<std::string> ExtensionsOf(const std::vector<HelpEntry>& entries, const std::string& option);

// The lines inside the fenced code blocks of a Markdown text.
std::string CodeBlocks(const std::string& markdown);

} // namespace sinevane::test
