// The texts that list sinevane-render's options besides --help itself: the
// README's option blocks, written by hand, and the help page's, made from
// --help at build time. Each names exactly the options --help names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "help_entries.h"
#include "read_all.h"
#include "tools/render_options.h"

namespace sinevane {
namespace {

TEST(DocumentsTest, TheReadmeNamesEveryOptionOfHelpAndNoOther)
{
    const std::string readme = test::ReadText(SINEVANE_README);
    ASSERT_FALSE(readme.empty()) << SINEVANE_README;
    const auto listed = test::OptionsOf(test::HelpEntries(test::CodeBlocks(readme)));
    EXPECT_EQ(listed, test::OptionsOf(test::HelpEntries(RenderHelpText())))
        << "the option blocks of README.md and sinevane-render --help differ";
}

// The entries' names as table cells, in help's order, and no place left unfilled.
TEST(DocumentsTest, TheHelpPageListsEveryEntryOfHelp)
{
    const std::string page = test::ReadText(SINEVANE_HELP_PAGE);
    ASSERT_FALSE(page.empty()) << SINEVANE_HELP_PAGE;
    EXPECT_THAT(page, ::testing::Not(::testing::HasSubstr("<!-- generated:")));
    std::size_t at = page.find("<section id=\"render\">");
    ASSERT_NE(at, std::string::npos);
    const auto entries = test::HelpEntries(RenderHelpText());
    ASSERT_GE(entries.size(), 10u);
    for (const test::HelpEntry& entry : entries) {
        at = page.find("<tr><td><code>" + entry.Names + "</code></td>", at);
        EXPECT_NE(at, std::string::npos) << entry.Names;
        if (at == std::string::npos) break;
    }
    EXPECT_THAT(page, ::testing::HasSubstr("<pre><code>sinevane-render [OPTION]... -o OUTPUT\n"));
}

} // namespace
} // namespace sinevane
