#pragma once
// Points inside a save where a test steps in: to fail one step as a failing
// disk would, or to change the folder while the save waits. Only tests set it;
// the program never does, and nothing from outside the process reaches it.

#include <functional>

namespace sinevane {

enum class SaveStep {
    Resolved,   // the target's folder and name are known, nothing is made yet
    Named,      // the staged file has its temporary name, before the rename
    FolderSync, // the folder is flushed after the rename
};

// Returns an errno value to fail the step with (only the folder's flush
// can fail so), or 0 to let it run.
using SaveSeam = std::function<int(SaveStep)>;

// An empty function removes the seam.
void SetSaveSeam(SaveSeam seam);

} // namespace sinevane
