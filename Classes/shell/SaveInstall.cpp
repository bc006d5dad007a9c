#include "shell/SaveInstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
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

// The document root whose values fill what another lacks; asked for only when something is missing.
using OtherRoot = std::function<const Element*()>;

const Element* nthChildElement(const Element* parent, int n) {
    const Element* e = parent ? parent->FirstChildElement() : nullptr;
    for (; e && n > 0; --n) e = e->NextSiblingElement();
    return e;
}

Element* cloneInto(Element* root, const Element* original, bool deep) {
    tinyxml2::XMLNode* copy =
        deep ? original->DeepClone(root->GetDocument()) : original->ShallowClone(root->GetDocument());
    return copy->ToElement();
}

// Sets a durable attribute of `to`: the template's value when it has none, then the other
// document's where that is whole. True when it was missing.
bool restoreAttribute(const Element* fromTemplate, const Element* fromOther, Element* to, const char* name) {
    const bool missing = !to->Attribute(name);
    if (missing && fromTemplate && fromTemplate->Attribute(name))
        to->SetAttribute(name, fromTemplate->Attribute(name));
    copyAttribute(fromOther, to, name, Source::Damaged);
    return missing;
}

// Adds to `root` every durable element and attribute that the template has and it lacks: a counter
// at its place in the template's order, a task or achievement entry at the end of its list. Each
// takes the other document's value where that holds a whole one, else the template's. Returns how
// many were added.
int restoreMissing(Element* root, const Element* templateRoot, bool permanentSide, const OtherRoot& other) {
    if (!root || !templateRoot) return 0;
    int restored = 0;
    for (const DurableList& list : kDurableLists) {
        const char* name = permanentSide ? list.permanent : list.save;
        const char* otherName = permanentSide ? list.save : list.permanent;
        const Element* fromTemplate = child(templateRoot, name);
        if (!fromTemplate) continue;
        Element* to = child(root, name);
        if (!to) {
            to = root->InsertEndChild(cloneInto(root, fromTemplate, false))->ToElement();
            ++restored;
        }
        if (!list.attribute) {
            Element* after = nullptr;
            for (const Element* t = fromTemplate->FirstChildElement(); t; t = t->NextSiblingElement()) {
                if (Element* present = to->FirstChildElement(t->Name())) {
                    after = present;
                    continue;
                }
                Element* added = cloneInto(root, t, true);
                after =
                    (after ? to->InsertAfterChild(after, added) : to->InsertFirstChild(added))->ToElement();
                if (const char* value =
                        counterText(child(child(other(), otherName), t->Name()), Source::Damaged))
                    setText(added, value);
                ++restored;
            }
            continue;
        }
        Element* entry = to->FirstChildElement();
        int index = 0;
        for (const Element* t = fromTemplate->FirstChildElement(); t; t = t->NextSiblingElement(), ++index) {
            const bool added = !entry;
            if (added) {
                entry = to->InsertEndChild(cloneInto(root, t, true))->ToElement();
                ++restored;
            }
            if (added || !entry->Attribute(list.attribute))
                restored += restoreAttribute(t, nthChildElement(child(other(), otherName), index), entry,
                                             list.attribute);
            entry = entry->NextSiblingElement();
        }
    }
    for (const DurableAttributes& durable : durableAttributes()) {
        const Element* fromTemplate = child(templateRoot, durable.element.c_str());
        if (!fromTemplate) continue;
        Element* to = child(root, durable.element.c_str());
        const bool added = !to;
        if (added) {
            to = root->InsertEndChild(cloneInto(root, fromTemplate, true))->ToElement();
            ++restored;
        }
        for (const char* attribute : durable.attributes)
            if (added || !to->Attribute(attribute))
                restored +=
                    restoreAttribute(fromTemplate, child(other(), durable.element.c_str()), to, attribute);
    }
    return restored;
}

// The packaged template of the document, parsed; false when the package has none that reads.
bool loadTemplate(const char* name, Document& document) {
    std::vector<unsigned char> bytes = engine::FileUtils::instance().getFileData(name);
    return !bytes.empty() && parseDocument(document, std::string(bytes.begin(), bytes.end()));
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

// The previous save file: whole, or when it cannot be read, what its damage leaves readable
// (Source::Damaged). False when there is none or nothing of it parses.
bool readPreviousSave(Document& previous, Source& source) {
    const std::string savePath = getXMLfilePath(kSaveFileName);
    if (!exists(savePath)) return false;
    source = Source::Whole;
    if (loadDocument(previous, savePath)) return true;
    std::string bytes;
    source = Source::Damaged;
    return readRegularFile(savePath, bytes) && parseDocument(previous, markDamagedBytes(bytes));
}

// The PermanentData.xml template carrying the durable values of the previous save file. A save
// file that cannot be read is set aside, and what it still holds whole is carried: its damage
// is marked so that it parses, and only the values the damage left whole are taken.
std::string rebuiltPermanentData(const std::string& templateBytes) {
    Document previous;
    Source source = Source::Whole;
    const bool read = readPreviousSave(previous, source);
    if (exists(getXMLfilePath(kSaveFileName)) && (!read || source == Source::Damaged))
        setAside(getXMLfilePath(kSaveFileName));
    if (!read) return templateBytes;
    Document permanent;
    if (!parseDocument(permanent, templateBytes)) return templateBytes;
    copyDurableValues(previous.RootElement(), permanent.RootElement(), /*intoSave=*/false, source);
    std::fprintf(stderr, "save: %s rebuilt from the %svalues of %s\n", kPermanentFileName,
                 source == Source::Damaged ? "intact " : "", kSaveFileName);
    return printDocument(permanent);
}

// A readable PermanentData.xml that lacks durable elements or attributes gets them back, from the
// previous save file (read before it is installed again) or else from the template, and is saved.
// Otherwise a value written into the save file alone would be lost at every start.
bool restorePermanentData(Document& permanent, const std::string& path) {
    Document fromTemplate;
    if (!loadTemplate(kPermanentFileName, fromTemplate)) return true;
    Document previous;
    bool asked = false, read = false;
    const OtherRoot other = [&]() -> const Element* {
        if (!asked) {
            Source source;
            asked = true;
            read = readPreviousSave(previous, source);
        }
        return read ? previous.RootElement() : nullptr;
    };
    const int restored = restoreMissing(permanent.RootElement(), fromTemplate.RootElement(), true, other);
    if (restored == 0) return true;
    std::fprintf(stderr, "save: %d durable elements or values missing from %s restored\n", restored,
                 kPermanentFileName);
    return saveDocument(permanent, path);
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
    if (!unreadable && name != kSaveFileName && exists(path))
        return name != kPermanentFileName || restorePermanentData(present, path);
    std::vector<unsigned char> bytes = engine::FileUtils::instance().getFileData(name);
    if (bytes.empty()) {
        std::fprintf(stderr, "save: the package has no template %s; nothing installed\n", name.c_str());
        return false;
    }
    if (unreadable) setAside(path);
    std::string document(bytes.begin(), bytes.end());
    if (name == kPermanentFileName) document = rebuiltPermanentData(document);
    // Kept when the disk refuses it, as every save is: the process goes on with it (a rebuilt
    // PermanentData.xml included) and writes it later, and until then the files stay as they were.
    return saveDocumentBytes(path, document);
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
    // The save file is normally the template itself; one that could not be installed again may lack
    // what PermanentData.xml would copy into it.
    if (Document fromTemplate; loadTemplate(kSaveFileName, fromTemplate))
        restoreMissing(save.RootElement(), fromTemplate.RootElement(), false,
                       [&permanent] { return static_cast<const Element*>(permanent.RootElement()); });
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
