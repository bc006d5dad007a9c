#include "shell/SaveInstall.h"

#include <unistd.h>

#include <cstdio>

#include "engine/resources/FileUtils.h"
#include "shell/Globals.h"
#include "shell/SaveStore.h"
#include "tasks/ShipNames.h"

namespace savestore {

namespace {

// Walks two child lists side by side, by position, until either ends.
template <class Fn>
void walkPairs(TiXmlElement* from, TiXmlElement* to, Fn fn) {
    if (!from || !to) return;
    TiXmlElement* a = from->FirstChildElement();
    TiXmlElement* b = to->FirstChildElement();
    for (; a && b; a = a->NextSiblingElement(), b = b->NextSiblingElement()) fn(a, b);
}

void copyAttribute(const TiXmlElement* from, TiXmlElement* to, const char* name) {
    if (!from || !to) return;
    if (const char* value = from->Attribute(name)) to->SetAttribute(name, value);
}

// Moves an unreadable document aside under a name that is not taken, so nothing is ever deleted.
void setAside(const std::string& path) {
    std::string target = path + ".bad";
    for (int n = 1; access(target.c_str(), F_OK) == 0; ++n) target = path + ".bad." + std::to_string(n);
    if (std::rename(path.c_str(), target.c_str()) == 0)
        std::fprintf(stderr, "save: %s was unreadable; kept as %s\n", path.c_str(), target.c_str());
}

}  // namespace

bool isFileExist(const std::string& name) {
    if (name.empty()) return false;
    FILE* f = std::fopen(getXMLfilePath(name).c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool installDocument(const std::string& name) {
    if (name != kSaveFileName && isFileExist(name)) return true;
    if (XMLRources.empty()) {
        std::fprintf(stderr, "save: no writable folder reported; %s not installed\n", name.c_str());
        return false;
    }
    std::vector<unsigned char> bytes = engine::FileUtils::instance().getFileData(name);
    if (bytes.empty()) {
        std::fprintf(stderr, "save: the package has no template %s; nothing installed\n", name.c_str());
        return false;
    }
    return writeFileAtomically(getXMLfilePath(name), std::string(bytes.begin(), bytes.end()));
}

bool mergePermanentIntoSave() {
    TiXmlDocument permanent;
    std::string permanentPath = getXMLfilePath(kPermanentFileName);
    if (!loadDocument(permanent, permanentPath) || !permanent.RootElement()) {
        if (isFileExist(kPermanentFileName)) setAside(permanentPath);
        if (!installDocument(kPermanentFileName) || !loadDocument(permanent, permanentPath)) return false;
    }
    TiXmlDocument save;
    if (!loadDocument(save, getXMLfilePath(kSaveFileName)) || !save.RootElement()) return false;

    TiXmlElement* a = permanent.RootElement();
    TiXmlElement* b = save.RootElement();
    walkPairs(child(a, "TotalData"), child(b, "TotalSingle"), [](TiXmlElement* from, TiXmlElement* to) {
        if (from->GetText()) setText(to, from->GetText());
    });
    for (int ship = 0; ship < 6; ++ship) {
        std::string name = getWhichShip(ship);
        TiXmlElement* from = child(a, name.c_str());
        TiXmlElement* to = child(b, name.c_str());
        for (const char* attr : {"isSelected", "isUsed", "Totallevle", "sefLevel", "isFist"})
            copyAttribute(from, to, attr);
    }
    for (const char* name : {"NLCLevel", "XYXLevel", "SCFLevel"}) copyAttribute(child(a, name), child(b, name), "sefLevel");
    copyAttribute(child(a, "NLCLevel"), child(b, "NLCLevel"), "isUsed");
    walkPairs(child(a, "TaskData"), child(b, "RWTX"),
              [](TiXmlElement* from, TiXmlElement* to) { copyAttribute(from, to, "isHav"); });
    walkPairs(child(a, "AchieveData"), child(b, "CJTX"),
              [](TiXmlElement* from, TiXmlElement* to) { copyAttribute(from, to, "isHaved"); });
    return saveDocument(save);
}

}  // namespace savestore
