// SPDX-License-Identifier: MIT
#pragma once
// Writes of the analyst's values (PRE_POST.INI, the comment file) that did not happen, told to
// whoever shows them: the main window puts them into a message box.  Every problem is also
// written to the log by the code that met it; listeners only show it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sorvane {

struct TWriteProblem {
    enum class Kind {
        Refused, // the writer refused the value (a line break, characters outside the code page)
        Failed,  // the file could not be written (full disk, read-only file or folder)
        Changed, // another program changed the value on disk since it was read: not overwritten
    };
    Kind What = Kind::Failed;
    std::string FileName;
    // One line naming the file and the reason (also the log line).
    std::string Text;
};

// "<file> was changed by another program; the grid now shows the file"
std::string ChangedByAnotherProgramText(const std::string& fileName);

class TWriteProblems {
  public:
    using Listener = std::function<void(const TWriteProblem&)>;
    // Returns an id for RemoveListener.
    int AddListener(Listener listener);
    void RemoveListener(int id);
    // Hands the problem to every listener, in the order they were added.
    void Report(const TWriteProblem& problem) const;

  private:
    int nextId_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};

// The one list of the process (as ProgramLog).
TWriteProblems& WriteProblems();

} // namespace sorvane
