// Builds the placeholder package: draws what the manifest lists and copies the other files of the
// resources folder as they are.
//
//   make_placeholders --manifest FILE --resources DIR --out DIR [--font FILE]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Manifest.h"
#include "Painter.h"
#include "Writers.h"

namespace fs = std::filesystem;
using namespace placeholders;

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int kSheetPadding = 2;  // keeps linear filtering from bleeding a neighbour in

struct Options {
    std::string manifest, resources, out, font = kDefaultFont;
};

// Reads strict name and value pairs: an unknown name or a last name without a value fails, and a
// repeated option keeps its last value. Only the manifest and the output folder are required; the
// resources may stay empty.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        std::string value = argv[++i];
        if (arg == "--manifest")
            options.manifest = value;
        else if (arg == "--resources")
            options.resources = value;
        else if (arg == "--out")
            options.out = value;
        else if (arg == "--font")
            options.font = value;
        else
            return false;
    }
    return !options.manifest.empty() && !options.out.empty();
}

// Owns the painted surface and frees it whether or not saving worked.
bool paintPicture(Painter& painter, const Picture& picture, const std::string& path, std::string& error) {
    SDL_Surface* s = painter.paint(picture);
    if (!s) {
        error = std::string("cannot draw '") + picture.name + "': " + SDL_GetError();
        return false;
    }
    bool ok = savePng(s, path, error);
    SDL_FreeSurface(s);
    return ok;
}

// One set of placements drives both the blits and the plist, so the coordinates in the file match
// the pixels on the texture.
bool paintSheet(Painter& painter, const Sheet& sheet, const std::string& out, std::string& error) {
    int width = 0, height = 0;
    std::vector<Placement> placements = packFrames(sheet.frames, kSheetPadding, width, height);
    SDL_Surface* texture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!texture) {
        error = std::string("cannot draw '") + sheet.png + "': " + SDL_GetError();
        return false;
    }
    // Zero is fully transparent in this format, so the padding and the gaps between frames stay
    // clear.
    SDL_FillRect(texture, nullptr, 0);
    for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
        SDL_Surface* frame = painter.paint(sheet.frames[i]);
        if (!frame) continue;
        // Copies the pixels with their alpha as they are. Blending onto the transparent texture
        // would multiply the colour by the alpha and darken translucent edges.
        SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
        // The blit takes its size from the source surface and ignores the width and height here.
        SDL_Rect at{placements[i].x, placements[i].y, 0, 0};
        SDL_BlitSurface(frame, nullptr, texture, &at);
        SDL_FreeSurface(frame);
    }
    bool ok = savePng(texture, out + "/" + sheet.png, error);
    SDL_FreeSurface(texture);
    // The plist is written only once its texture has been saved.
    return ok && writeFile(out + "/" + sheet.plist, sheetPlist(sheet, placements, width, height), error);
}

// Every file of the resources folder but the manifest, as it is.
bool copyResources(const Options& options, std::string& error) {
    if (options.resources.empty()) return true;
    std::error_code ec;
    // Resolved to a canonical path so that the manifest is recognised below even when the command
    // line spells it differently from the folder walk.
    fs::path manifest = fs::weakly_canonical(options.manifest, ec);
    // Stepping with increment(ec) makes a read error end the loop instead of throwing; the check
    // after the loop tells that from a normal end.
    for (auto it = fs::recursive_directory_iterator(options.resources, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        // Folders are skipped here and created only for the files in them, so an empty folder does
        // not reach the output.
        if (!it->is_regular_file() || fs::weakly_canonical(it->path(), ec) == manifest) continue;
        fs::path target = fs::path(options.out) / fs::relative(it->path(), options.resources);
        fs::create_directories(target.parent_path(), ec);
        if (!ec) fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "cannot copy '" + it->path().string() + "': " + ec.message();
            return false;
        }
    }
    if (ec) error = "cannot read '" + options.resources + "': " + ec.message();
    return !ec;
}

// Resources are copied before anything is generated, so a generated plist or sound with the same
// path replaces the copied file. Returns the exit status after printing the reason for a failure.
int generate(const Options& options) {
    std::ifstream in(options.manifest, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "placeholders: cannot read '%s'\n", options.manifest.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    Manifest manifest;
    std::string error;
    if (!parseManifest(text.str(), manifest, error)) {
        std::fprintf(stderr, "%s:%s\n", options.manifest.c_str(), error.c_str());
        return 1;
    }
    if (!copyResources(options, error)) {
        std::fprintf(stderr, "placeholders: %s\n", error.c_str());
        return 1;
    }
    Painter painter(options.font);
    // The && chains stop all further work after the first failure, so `error` still holds that
    // first reason when it is printed. Files written before it stay on disk.
    bool ok = true;
    for (const Picture& p : manifest.pictures)
        ok = ok && paintPicture(painter, p, options.out + "/" + p.name, error);
    for (const Sheet& s : manifest.sheets) ok = ok && paintSheet(painter, s, options.out, error);
    for (const Particle& p : manifest.particles)
        ok = ok && writeFile(options.out + "/" + p.plist, particlePlist(p), error);
    for (const Sound& s : manifest.sounds)
        ok = ok && writeFile(options.out + "/" + s.name, toneWav(s), error);
    if (!ok) {
        std::fprintf(stderr, "placeholders: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s --manifest FILE --out DIR [--resources DIR] [--font FILE]\n",
                     argv[0]);
        // Status 2 marks wrong usage, while 1 marks a failure during the run.
        return 2;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "placeholders: %s\n", TTF_GetError());
        return 1;
    }
    // The Painter lives inside generate, so it is destroyed before TTF_Quit; fonts must not be
    // closed after the library has shut down.
    int status = generate(options);
    TTF_Quit();
    return status;
}
