/*
 * Stores what the run hands over, without taking ownership of the documents.
 */
#include "run/RunHandOver.h"

void RunHandOver::loadXMLrootelement(const std::vector<savestore::Document*>& docs) {
    documents.insert(documents.end(), docs.begin(), docs.end());
}

void RunHandOver::getCurrentData(unsigned runDistance, unsigned runCoins) {
    distance = runDistance;
    coins = runCoins;
}

savestore::Element* RunHandOver::handedSaveRoot() const {
    // An empty list and a null first document both give null.
    return documents.empty() || !documents[0] ? nullptr : documents[0]->RootElement();
}
