/*
 * Makes a uniquely named folder under the system's temporary directory and, when the object goes,
 * gives permissions back before deleting the tree.
 */
#include "temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

namespace sinevane::test {

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "sinevane-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
}

TempFolder::~TempFolder()
{
    if (root_.empty()) return;
    // A folder without write or search permission cannot be emptied.
    std::error_code ec;
    ::chmod(root_.c_str(), 0700);
    // A folder is opened up before the iterator steps into it; links are left out because chmod
    // would follow them.
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
    }
    fs::remove_all(root_, ec);
}

} // namespace sinevane::test
