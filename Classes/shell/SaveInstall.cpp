#include "shell/SaveInstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "shell/Globals.h"
#include "shell/SaveStore.h"
#include "shell/ShipNames.h"

namespace savestore {

namespace {

// A list of PermanentData.xml and its counterpart in the save file. Counters (no attribute) pair
// by element name; tasks and achievements, whose elements share one name, pair by position.
struct DurableList {
    const char* permanent;
    const char* save;
    const char* attribute;
};
const DurableList kDurableLists[] = {
    {"TotalData", "TotalSingle", nullptr}, {"TaskData", "RWTX", "isHav"}, {"AchieveData", "CJTX", "isHaved"}};

// Elements both documents carry, with their durable attributes.
struct DurableAttributes {
    std::string element;
    std::vector<const char*> attributes;
};
const std::vector<DurableAttributes>& durableAttributes() {
    static const std::vector<DurableAttributes> table = [] {
        std::vector<DurableAttributes> t;
        for (int ship = 0; ship < 6; ++ship)
            t.push_back({getWhichShip(ship), {"isSelected", "isUsed", "Totallevle", "sefLevel", "isFist"}});
        t.push_back({"NLCLevel", {"sefLevel", "isUsed"}});
        t.push_back({"XYXLevel", {"sefLevel"}});
        t.push_back({"SCFLevel", {"sefLevel"}});
        return t;
    }();
    return table;
}

// Where the values come from: a document read whole, or what could be read of a damaged one, of
// which only the values that came through whole are taken.
enum class Source { Whole, Damaged };

// A counter's text: of a damaged document only standard base64 standing alone in its element.
const char* counterText(const Element* counter, Source source) {
    const char* value = counter ? counter->GetText() : nullptr;
    if (!value || source == Source::Whole) return value;
    const bool alone = counter->FirstChild() == counter->LastChild();
    return alone && isWholeBase64(value) ? value : nullptr;
}

void copyAttribute(const Element* from, Element* to, const char* name, Source source) {
    if (!from || !to) return;
    const char* value = from->Attribute(name);
    if (value && (source == Source::Whole || isWholeBase64(value))) to->SetAttribute(name, value);
}

// Copies the durable values between the roots of the two documents, into the save file or back.
void copyDurableValues(const Element* fromRoot, Element* toRoot, bool intoSave,
                       Source source = Source::Whole) {
    for (const DurableList& list : kDurableLists) {
        const Element* from = child(fromRoot, intoSave ? list.permanent : list.save);
        Element* to = child(toRoot, intoSave ? list.save : list.permanent);
        if (!from || !to) continue;
        if (!list.attribute) {
            for (Element* b = to->FirstChildElement(); b; b = b->NextSiblingElement()) {
                if (const char* value = counterText(from->FirstChildElement(b->Name()), source))
                    setText(b, value);
            }
            continue;
        }
        const Element* a = from->FirstChildElement();
        Element* b = to->FirstChildElement();
        for (; a && b; a = a->NextSiblingElement(), b = b->NextSiblingElement())
            copyAttribute(a, b, list.attribute, source);
    }
    for (const DurableAttributes& entry : durableAttributes())
        for (const char* attribute : entry.attributes)
            copyAttribute(child(fromRoot, entry.element.c_str()), child(toRoot, entry.element.c_str()),
                          attribute, source);
}

// Anything at all under that name, a folder or a pipe included; links are not followed.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Moves an unreadable document aside under a name that is not taken, so nothing is ever deleted.
// Renaming works for a folder or a pipe too without opening it.
void setAside(const std::string& path) {
    std::string target = path + ".bad";
    for (int n = 1; exists(target); ++n) target = path + ".bad." + std::to_string(n);
    if (std::rename(path.c_str(), target.c_str()) == 0)
        std::fprintf(stderr, "save: %s was unreadable; kept as %s\n", path.c_str(), target.c_str());
    else
        std::fprintf(stderr, "save: %s is unreadable and cannot be set aside\n", path.c_str());
}

// The PermanentData.xml template carrying the durable values of the previous save file. A save
// file that cannot be read is set aside, and what it still holds whole is carried: its damage
// is marked so that it parses, and only the values the damage left whole are taken.
std::string rebuiltPermanentData(const std::string& templateBytes) {
    std::string savePath = getXMLfilePath(kSaveFileName);
    if (!exists(savePath)) return templateBytes;
    Document previous;
    Source source = Source::Whole;
    if (!loadDocument(previous, savePath)) {
        std::string bytes;
        const bool regular = readRegularFile(savePath, bytes);
        setAside(savePath);
        if (!regular || !parseDocument(previous, markDamagedBytes(bytes))) return templateBytes;
        source = Source::Damaged;
    }
    Document permanent;
    if (!parseDocument(permanent, templateBytes)) return templateBytes;
    copyDurableValues(previous.RootElement(), permanent.RootElement(), /*intoSave=*/false, source);
    std::fprintf(stderr, "save: %s rebuilt from the %svalues of %s\n", kPermanentFileName,
                 source == Source::Damaged ? "intact " : "", kSaveFileName);
    return printDocument(permanent);
}

}  // namespace

bool isFileExist(const std::string& name) {
    if (name.empty() || XMLRources.empty()) return false;
    struct stat info {};
    return ::lstat(getXMLfilePath(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isUsableFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::access(path.c_str(), W_OK | X_OK) == 0;
}

void removeStaleTemporaries() {
    if (XMLRources.empty()) return;
    for (const char* name : {kSaveFileName, kPermanentFileName}) {
        std::string temp = getXMLfilePath(name) + ".tmp";
        struct stat info {};
        if (::lstat(temp.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
        if (::unlink(temp.c_str()) == 0)
            std::fprintf(stderr, "save: removed %s left by a stopped save\n", temp.c_str());
    }
}

bool installDocument(const std::string& name) {
    if (XMLRources.empty()) {
        std::fprintf(stderr, "save: no writable folder reported; %s not installed\n", name.c_str());
        return false;
    }
    std::string path = getXMLfilePath(name);
    Document present;
    const bool unreadable = exists(path) && !loadDocument(present, path);
    if (!unreadable && name != kSaveFileName && exists(path)) return true;
    std::vector<unsigned char> bytes = engine::FileUtils::instance().getFileData(name);
    if (bytes.empty()) {
        std::fprintf(stderr, "save: the package has no template %s; nothing installed\n", name.c_str());
        return false;
    }
    if (unreadable) setAside(path);
    std::string document(bytes.begin(), bytes.end());
    if (name == kPermanentFileName) document = rebuiltPermanentData(document);
    return writeFileAtomically(path, document);
}

bool mergePermanentIntoSave() {
    Document permanent;
    std::string permanentPath = getXMLfilePath(kPermanentFileName);
    if (!loadDocument(permanent, permanentPath)) {
        if (!installDocument(kPermanentFileName) || !loadDocument(permanent, permanentPath)) return false;
    }
    Document save;
    std::string savePath = getXMLfilePath(kSaveFileName);
    if (!loadDocument(save, savePath)) return false;
    copyDurableValues(permanent.RootElement(), save.RootElement(), /*intoSave=*/true);
    return saveDocument(save, savePath);
}

bool installAndMergeDocuments() {
    removeStaleTemporaries();
    // PermanentData.xml first: when it is lost, the previous save file still holds its values.
    bool ok = installDocument(kPermanentFileName);
    ok = installDocument(kSaveFileName) && ok;
    return mergePermanentIntoSave() && ok;
}

}  // namespace savestore
