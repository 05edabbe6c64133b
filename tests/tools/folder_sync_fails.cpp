// Linked into a copy of sinevane-render made for the tests alone: every flush
// of a folder after a rename fails, as on a failing disk.
#include "core/file_io_seam.h"

#include <cerrno>

namespace {

const bool Installed = [] {
    sinevane::SetSaveSeam([](sinevane::SaveStep step) { return step == sinevane::SaveStep::FolderSync ? EIO : 0; });
    return true;
}();

} // namespace
