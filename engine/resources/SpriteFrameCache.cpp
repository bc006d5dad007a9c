/*
 * Loads sprite sheets from property lists and hands out their frames by name or alias. A sheet is
 * parsed, its format and texture are settled, then its frames are read, registered and listed
 * under the sheet. Three maps share the state: frames by name, aliases to frame names, and sheets
 * to the names they brought. Single frames are erased through one helper that keeps the maps in
 * step and forgets a sheet that lost a frame, so it can be loaded again.
 */
#include "engine/resources/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/resources/PlistParser.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {

// Keeps the slash so a file name can be appended directly: "ui/hud.plist" gives "ui/", and
// "hud.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder, so "v1.2/hero" becomes "v1.2/hero.png",
    // while "ui/hero.plist" becomes "ui/hero.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}

struct FrameData {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
};

// The per-frame keys of each sheet format; false when a required one is missing or malformed.
bool readFrame(const PlistValue& d, int format, FrameData& out) {
    switch (format) {
        case 0: {
            out.rect = Rect(d.doubleFor("x"), d.doubleFor("y"), d.doubleFor("width"), d.doubleFor("height"));
            out.offset = Vec2(d.doubleFor("offsetX"), d.doubleFor("offsetY"));
            // Old sheet tools wrote negative original sizes.
            out.original =
                Size(std::fabs(d.doubleFor("originalWidth")), std::fabs(d.doubleFor("originalHeight")));
            // Only the frame's size is required in this format; the position, offset and original
            // size may be absent.
            return d.find("width") && d.find("height");
        }
        case 1:
        case 2: {
            if (!plist::parseRect(d.stringFor("frame"), out.rect)) return false;
            // An absent optional key leaves the default in place, but one that is present and
            // malformed rejects the frame.
            if (d.find("offset") && !plist::parsePoint(d.stringFor("offset"), out.offset)) return false;
            if (d.find("sourceSize") && !plist::parseSize(d.stringFor("sourceSize"), out.original))
                return false;
            // Formats 1 and 2 share their keys, but the rotated flag counts only in format 2.
            out.rotated = format == 2 && d.boolFor("rotated");
            return true;
        }
        case 3: {
            if (!plist::parseRect(d.stringFor("textureRect"), out.rect)) return false;
            if (d.find("spriteOffset") && !plist::parsePoint(d.stringFor("spriteOffset"), out.offset))
                return false;
            if (d.find("spriteSourceSize") &&
                !plist::parseSize(d.stringFor("spriteSourceSize"), out.original))
                return false;
            out.rotated = d.boolFor("textureRotated");
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (sheets_.count(plist)) return true;
    PlistValue root;
    if (!plist::parseFile(plist, root)) return false;
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        std::fprintf(stderr, "engine: sheet '%s' has no frames\n", plist.c_str());
        return false;
    }
    // A sheet without metadata, or without a format in it, is read as format 0.
    int format = 0;
    std::string textureName;
    if (const PlistValue* meta = root.find("metadata")) {
        format = meta->find("format") ? meta->find("format")->asInt() : 0;
        // realTextureFileName wins when both names are given.
        textureName = meta->stringFor("realTextureFileName", meta->stringFor("textureFileName"));
    }
    if (format < 0 || format > 3) {
        std::fprintf(stderr, "engine: sheet '%s' has unknown format %d\n", plist.c_str(), format);
        return false;
    }
    // The name in the metadata is relative to the sheet's folder: "ui/hud.plist" naming "a.png"
    // loads "ui/a.png". Without a name the sheet's own path is used, here "ui/hud.png".
    textureName = textureName.empty() ? withPngExtension(plist) : folderOf(plist) + textureName;
    Texture2D* texture = TextureCache::instance().addImage(textureName);
    if (!texture) {
        std::fprintf(stderr, "engine: sheet '%s' misses its texture '%s'\n", plist.c_str(),
                     textureName.c_str());
        return false;
    }
    std::vector<std::string> names;
    // False means at least one frame was skipped. The good ones are registered all the same, and
    // the sheet is recorded with their names.
    bool ok = addFrames(*frames, format, texture, names);
    sheets_[plist] = std::move(names);
    return ok;
}

bool SpriteFrameCache::addFrames(const PlistValue& frames, int format, Texture2D* texture,
                                 std::vector<std::string>& names) {
    bool ok = true;
    for (std::size_t i = 0; i < frames.keys().size(); ++i) {
        const std::string& name = frames.keys()[i];
        const PlistValue& d = frames.items()[i];
        FrameData data;
        if (!d.isDict() || !readFrame(d, format, data)) {
            std::fprintf(stderr, "engine: sprite frame '%s' is malformed, skipped\n", name.c_str());
            ok = false;
            continue;
        }
        // A sheet that gives no original size gets the size of the rect.
        if (data.original == Size()) data.original = data.rect.size;
        // Not autoreleased: the cache's reference is the only one, so a purge right after a load
        // frees what nobody uses.
        auto* frame = new SpriteFrame();
        frame->init(texture, data.rect, data.rotated, data.offset, data.original);
        addSpriteFrame(frame, name);
        // Drops the creation reference. This must follow addSpriteFrame, because releasing first
        // would free the frame before the map holds it.
        frame->release();
        names.push_back(name);
        if (const PlistValue* aliases = d.find("aliases")) {
            // When two frames claim the same alias, the later one takes it over.
            for (const PlistValue& alias : aliases->items())
                if (!alias.asString().empty()) aliases_[alias.asString()] = name;
        }
    }
    return ok;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // Null is ignored, and a frame already held under this name is replaced.
    if (frame) frames_[name] = frame;
}

// Real names win over aliases. An alias is followed one step only, so it must lead to a frame's
// real name. The result is null when neither matches, and the cache keeps its own reference to
// what it returns.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second;
    auto alias = aliases_.find(name);
    if (alias == aliases_.end()) return nullptr;
    it = frames_.find(alias->second);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    // Emptied before the frames go, in case freeing one leads back here.
    std::map<std::string, RefPtr<SpriteFrame>> frames;
    frames.swap(frames_);
    aliases_.clear();
    sheets_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // Taken before eraseFrame, which invalidates it; iterators to the other map entries stay
        // valid.
        auto next = std::next(it);
        // A count of one means that only the cache still holds the frame.
        if (it->second->referenceCount() == 1) eraseFrame(it);
        it = next;
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = sheets_.find(plist);
    if (sheet == sheets_.end()) return;
    // Moved out first because eraseFrame also edits sheets_, which could destroy the list while it
    // is being walked.
    std::vector<std::string> names = std::move(sheet->second);
    sheets_.erase(sheet);
    for (const std::string& name : names) {
        auto it = frames_.find(name);
        // The frame may already be gone, for instance when the sheet lists the same name twice.
        if (it != frames_.end()) eraseFrame(it);
    }
}

void SpriteFrameCache::eraseFrame(std::map<std::string, RefPtr<SpriteFrame>>::iterator it) {
    // A copy is needed because erasing the entry destroys its key, and both clean-ups below still
    // compare with the name.
    std::string name = it->first;
    frames_.erase(it);
    std::erase_if(aliases_, [&](const auto& alias) { return alias.second == name; });
    // A sheet missing some of its frames must be read again when asked for.
    std::erase_if(sheets_, [&](const auto& sheet) {
        return std::find(sheet.second.begin(), sheet.second.end(), name) != sheet.second.end();
    });
}

}  // namespace engine
