// What the run hands every dialog that pauses or ends it: the run's documents and its shown
// distance and coins, which the dialog hands on to the layer that follows it.
#pragma once

#include <vector>

#include "shell/SaveStore.h"

struct RunHandOver {
    /// Appends the run's documents (element 0 the save document).
    void loadXMLrootelement(const std::vector<savestore::Document*>& documents);
    /// The run's shown distance and coins.
    void getCurrentData(unsigned distance, unsigned coins);
    /// The root of the save document handed over; null without one.
    savestore::Element* handedSaveRoot() const;

    std::vector<savestore::Document*> documents;  ///< element 0 the save document (not owned)
    unsigned distance = 0;                        ///< the run's shown distance
    unsigned coins = 0;                           ///< the run's coins
};
