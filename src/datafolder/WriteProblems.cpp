// SPDX-License-Identifier: MIT
#include "datafolder/WriteProblems.h"

#include <algorithm>

namespace sorvane {

// Passes each reported write problem straight on to the registered listeners, inside the reporting
// call. Problems are not kept, so one reported while the list is empty reaches no listener.
std::string ChangedByAnotherProgramText(const std::string& fileName) {
    return fileName + " was changed by another program; the grid now shows the file";
}

int TWriteProblems::AddListener(Listener listener) {
    // Ids count up and are not reused, so a stale id cannot remove a listener added later.
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void TWriteProblems::RemoveListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

void TWriteProblems::Report(const TWriteProblem& problem) const {
    // A listener may add or remove listeners; it is called on a copy.
    const auto listeners = listeners_;
    // A listener removed during this loop still gets this problem; one added gets only later ones.
    for (const auto& [id, listener] : listeners) {
        listener(problem);
    }
}

TWriteProblems& WriteProblems() {
    static TWriteProblems problems;
    return problems;
}

} // namespace sorvane
