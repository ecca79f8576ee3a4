// Temporary files beside their targets: their names, their creation, and their removal when a signal ends the run.
#pragma once

#include <string>

namespace ase2bzm {

// The run's signal handling: SIGINT, SIGTERM and SIGHUP remove the temporary files made below and then end the
// process as that signal's default action does; SIGPIPE and SIGXFSZ are ignored, so that a pipe whose reader left
// and a file-size limit fail the write that meets them, which the run reports like any failed write.
void installSignalCleanup();

// A new file ".NAME.XXXXXX" beside `target` (the six characters chosen to make it new), open for writing with
// mode 0600. The name is shortened so that the temporary stays within the longest name and path the system takes
// whenever the target does. Until released, a signal that ends the run removes the file. Returns the descriptor,
// with the path and the slot to release; -1 with errno set when no file could be made.
int createTemporary(const std::string& target, std::string& path, int& slot);
// Once the file is renamed into place or removed, a signal leaves its path alone; -1 is ignored.
void releaseTemporary(int slot);

// The name pattern createTemporary fills in, for `target`.
std::string temporaryPattern(const std::string& target);

}  // namespace ase2bzm
