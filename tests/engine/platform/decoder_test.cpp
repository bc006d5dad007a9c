// The phone build's picture decoder (stb_image) and the desktop's (SDL2_image): every kind of PNG
// the art tools write decodes to the RGBA pixels it holds, byte for byte, through both. The PNGs are
// written here (uncompressed deflate), so each colour type, bit depth and filter is what the case
// says and the pixels are known.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ImageDecoder.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Works bit by bit, lowest bit first. The inversions at entry and exit cancel between calls, so
// passing an earlier result as `crc` continues the same checksum over more bytes.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // `0u - (crc & 1)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only when a 1 is shifted out, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Most significant byte first, the order PNG uses for lengths, sizes and checksums: 0x01020304
// becomes 01 02 03 04.
void put32(Bytes& out, std::uint32_t v) {
    out.insert(out.end(), {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                           static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
}

// The length counts the data alone while the CRC covers the type and the data, which is why the
// two are joined in `body` first. `type` must have at least four characters. With empty data, as
// for IEND, the length is 0 and the CRC covers just the type.
void chunk(Bytes& png, const char* type, const Bytes& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body.data(), body.size()));
}

/// A zlib stream of stored (uncompressed) blocks.
Bytes zlibStored(const Bytes& raw) {
    Bytes out{0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty input still yields one final block of length 0 and the
    // stream stays well formed.
    do {
        // A stored block keeps its length in 16 bits, so longer data is split at 65535 bytes.
        std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        bool last = at + n == raw.size();
        // The first byte holds the final-block flag in its lowest bit, with the type bits 00 for
        // "stored". The length and its complement follow, low byte first, unlike the rest of a
        // PNG: 300 bytes give 2C 01 D3 FE.
        out.insert(out.end(), {static_cast<std::uint8_t>(last), static_cast<std::uint8_t>(n),
                               static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(~n),
                               static_cast<std::uint8_t>(~n >> 8)});
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, which closes a zlib stream. `b` must add the already
    // updated `a`: the single byte 5 gives a = 6 and b = 6.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
    put32(out, (b << 16) | a);
    return out;
}

// Describes a picture without holding its pixels. The writer and the expected result both take
// them from `sample()`, so they agree on every pixel whatever the filter or interlacing.
struct PngKind {
    const char* name;
    int width, height;
    std::uint8_t bitDepth, colorType;
    Bytes palette;       // PLTE, when paletted
    Bytes transparency;  // tRNS, when any
    bool filtered;       // rows take turns with the Sub and Up filters
    bool interlaced;     // Adam7
};

/// Samples per pixel of a PNG colour type.
int channels(std::uint8_t colorType) {
    switch (colorType) {
        case 0:
            return 1;
        case 2:
            return 3;
        case 3:
            return 1;
        case 4:
            return 2;
        default:
            return 4;
    }
}

/// A sample value of pixel (x, y), channel c: a pattern that reaches every value of the depth.
unsigned sample(const PngKind& s, int x, int y, int c) {
    unsigned range = (1u << s.bitDepth) - 1;
    // The index is kept below the number of entries: with six colours, pixel (4, 1) gives 7 % 6 =
    // 1. A paletted kind therefore needs a palette that is not empty.
    if (s.colorType == 3) return static_cast<unsigned>(x + y * 3) % (s.palette.size() / 3);
    // Spread over the whole range, so that 16-bit samples differ in their high bytes too.
    return static_cast<unsigned>(x * 37 + y * 101 + c * 53 + x * y * 7) * 2654435761u % (range + 1);
}

/// The filtered scanlines of one (sub)image of w x h pixels, whose pixels are `at(x, y)`.
template <typename At>
void scanlines(const PngKind& s, int w, int h, At&& at, Bytes& raw) {
    const int bits = s.bitDepth * channels(s.colorType);
    // Rows start on a byte boundary, so a partly used last byte counts in full: 19 pixels of 1 bit
    // take 3 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * bits + 7) / 8;
    // The distance the Sub filter looks back, one whole pixel but never less than a byte, even
    // where several pixels share one.
    const std::size_t bpp = std::max(1, bits / 8);
    // The row above the first counts as zeros for the Up filter. Each call starts again with them,
    // as every Adam7 pass must.
    Bytes previous(rowBytes, 0), row(rowBytes);
    for (int y = 0; y < h; ++y) {
        // Bits are only ever set below, so those of the row before have to be cleared.
        std::fill(row.begin(), row.end(), 0);
        std::size_t bit = 0;
        for (int x = 0; x < w; ++x) {
            // Turns a position in the subimage into one in the full picture, so an interlaced pass
            // carries the samples of the pixels it stands for.
            auto [px, py] = at(x, y);
            for (int c = 0; c < channels(s.colorType); ++c) {
                unsigned v = sample(s, px, py, c);
                // Samples are packed from the highest bit down with no gaps, which also puts the
                // high byte of a 16-bit sample first.
                for (int b = s.bitDepth - 1; b >= 0; --b, ++bit)
                    if ((v >> b) & 1) row[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
            }
        }
        // Row 0 takes Sub (1), row 1 Up (2), and so on.
        std::uint8_t filter = s.filtered ? static_cast<std::uint8_t>(1 + y % 2) : 0;
        raw.push_back(filter);
        for (std::size_t i = 0; i < rowBytes; ++i) {
            std::uint8_t predicted = filter == 1   ? (i >= bpp ? row[i - bpp] : 0)
                                     : filter == 2 ? previous[i]
                                                   : 0;
            // Predictions come from unfiltered bytes and the difference wraps modulo 256, so 10 -
            // 250 is stored as 16 and the decoder's addition gives 10 again.
            raw.push_back(static_cast<std::uint8_t>(row[i] - predicted));
        }
        previous = row;
    }
}

Bytes writePng(const PngKind& s) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, static_cast<std::uint32_t>(s.width));
    put32(header, static_cast<std::uint32_t>(s.height));
    header.insert(header.end(), {s.bitDepth, s.colorType, 0, 0, static_cast<std::uint8_t>(s.interlaced)});
    chunk(png, "IHDR", header);
    // The palette has to come before tRNS, and both before IDAT.
    if (!s.palette.empty()) chunk(png, "PLTE", s.palette);
    if (!s.transparency.empty()) chunk(png, "tRNS", s.transparency);
    Bytes raw;
    if (!s.interlaced) {
        scanlines(
            s, s.width, s.height,
            [](int x, int y) {
                return std::pair{x, y};
            },
            raw);
    } else {
        // Adam7: seven passes over a grid of (x0 + i * dx, y0 + j * dy).
        const std::array<std::array<int, 4>, 7> passes{{{0, 0, 8, 8},
                                                        {4, 0, 8, 8},
                                                        {0, 4, 4, 8},
                                                        {2, 0, 4, 4},
                                                        {0, 2, 2, 4},
                                                        {1, 0, 2, 2},
                                                        {0, 1, 1, 2}}};
        for (const auto& [x0, y0, dx, dy] : passes) {
            // Rounds up to count the grid positions inside the picture: at width 21 the second
            // pass has (21 - 4 + 7) / 8 = 3 columns, x = 4, 12 and 20.
            int w = (s.width - x0 + dx - 1) / dx, h = (s.height - y0 + dy - 1) / dy;
            // A pass with no pixels adds nothing to the stream, not even filter bytes.
            if (w <= 0 || h <= 0) continue;
            scanlines(
                s, w, h,
                [&](int x, int y) {
                    return std::pair{x0 + x * dx, y0 + y * dy};
                },
                raw);
        }
    }
    chunk(png, "IDAT", zlibStored(raw));
    chunk(png, "IEND", {});
    return png;
}

// Green falls by 17 an entry, from 255 to 0 over 16 colours, so up to that many stay distinct even
// where red wraps.
Bytes palette(int colours) {
    Bytes p;
    for (int i = 0; i < colours; ++i)
        p.insert(p.end(), {static_cast<std::uint8_t>(i * 40), static_cast<std::uint8_t>(255 - i * 17),
                           static_cast<std::uint8_t>(i * i * 3)});
    return p;
}

/// What a decoder must give: RGBA8, samples of other depths scaled to 8 bits (16-bit ones keep
/// their high byte), palette entries looked up, and tRNS turned into alpha.
Bytes expectedPixels(const PngKind& s) {
    const unsigned range = (1u << s.bitDepth) - 1;
    auto eight = [&](unsigned v) {
        // Exact for the smaller depths, since 1, 3, 15 and 255 all divide 255: a 2-bit sample of 2
        // becomes 170.
        return static_cast<std::uint8_t>(s.bitDepth == 16 ? v >> 8 : v * 255 / range);
    };
    auto key = [&](std::size_t i) {  // a 16-bit tRNS value
        return static_cast<unsigned>(s.transparency[2 * i] << 8 | s.transparency[2 * i + 1]);
    };
    Bytes rgba;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            unsigned v[4] = {};
            for (int c = 0; c < channels(s.colorType); ++c) v[c] = sample(s, x, y, c);
            std::uint8_t r, g, b, a = 255;
            switch (s.colorType) {
                case 3:
                    r = s.palette[v[0] * 3], g = s.palette[v[0] * 3 + 1], b = s.palette[v[0] * 3 + 2];
                    // tRNS may be shorter than the palette. Four alphas for six colours leave
                    // entries 4 and 5 opaque.
                    if (v[0] < s.transparency.size()) a = s.transparency[v[0]];
                    break;
                case 0:
                case 4:
                    r = g = b = eight(v[0]);
                    if (s.colorType == 4) a = eight(v[1]);
                    // The key is compared with the raw sample, before scaling. The check for
                    // emptiness comes first because `key()` reads the bytes.
                    if (!s.transparency.empty() && v[0] == key(0)) a = 0;
                    break;
                default:
                    r = eight(v[0]), g = eight(v[1]), b = eight(v[2]);
                    if (s.colorType == 6) a = eight(v[3]);
                    if (!s.transparency.empty() && v[0] == key(0) && v[1] == key(1) && v[2] == key(2)) a = 0;
            }
            rgba.insert(rgba.end(), {r, g, b, a});
        }
    return rgba;
}

/// The same picture with a tRNS that makes the colour of its top-left pixel transparent.
PngKind keyedOnFirstPixel(PngKind s) {
    // Two bytes a sample, whatever the depth, is the tRNS layout for grey and RGB only; a paletted
    // picture holds one alpha byte per entry instead.
    for (int c = 0; c < channels(s.colorType); ++c) {
        unsigned v = sample(s, 0, 0, c);
        s.transparency.insert(s.transparency.end(),
                              {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    }
    return s;
}

struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    Bytes rgba;
};

template <typename Decode>
Decoded decodeWith(Decode decode, const Bytes& png) {
    Decoded d;
    d.ok = decode(png.data(), png.size(), d.width, d.height, d.rgba);
    return d;
}

TEST(ImageDecoders, EveryKindOfPngDecodesToItsPixelsThroughBoth) {
    struct Case {
        PngKind png;
        bool sdlRight;  // SDL2_image's own result is right
    } cases[] = {
        {{"RGBA", 13, 7, 8, 6, {}, {}, false, false}, true},
        {{"RGB", 13, 7, 8, 2, {}, {}, false, false}, true},
        {{"RGB, Sub and Up filters", 17, 9, 8, 2, {}, {}, true, false}, true},
        {keyedOnFirstPixel({"RGB with a transparent colour", 6, 6, 8, 2, {}, {}, false, false}), true},
        {{"paletted with alpha", 11, 6, 8, 3, palette(6), {0, 128, 255, 40}, false, false}, true},
        {{"paletted, 4 bits", 9, 5, 4, 3, palette(16), {}, false, false}, true},
        {{"paletted, 1 bit", 19, 3, 1, 3, palette(2), {}, false, false}, true},
        {{"grey", 10, 10, 8, 0, {}, {}, false, false}, true},
        {{"grey, 2 bits", 7, 4, 2, 0, {}, {}, false, false}, true},
        {{"grey with alpha", 12, 5, 8, 4, {}, {}, true, false}, true},
        // SDL2_image shows such a picture all white.
        {keyedOnFirstPixel({"grey with a transparent shade", 6, 6, 8, 0, {}, {}, false, false}), false},
        {{"RGBA, 16 bits", 5, 4, 16, 6, {}, {}, false, false}, true},
        {{"RGBA, interlaced", 21, 11, 8, 6, {}, {}, false, true}, true},
    };
    for (const auto& [kind, sdlRight] : cases) {
        SCOPED_TRACE(kind.name);
        Bytes png = writePng(kind);
        Bytes expected = expectedPixels(kind);
        Decoded stb = decodeWith(engine::stb::decodeImage, png);
        Decoded sdl = decodeWith(engine::sdl::decodeImage, png);
        ASSERT_TRUE(stb.ok);
        ASSERT_TRUE(sdl.ok);
        EXPECT_EQ(stb.width, kind.width);
        EXPECT_EQ(stb.height, kind.height);
        // Compared as a plain condition, so a failure names the decoder and the traced case rather
        // than printing the pixel bytes.
        EXPECT_TRUE(stb.rgba == expected) << "stb_image";
        EXPECT_EQ(sdl.width, kind.width);
        EXPECT_EQ(sdl.height, kind.height);
        if (sdlRight) {
            EXPECT_TRUE(sdl.rgba == expected) << "SDL2_image";
        }
    }
}

TEST(ImageDecoders, BrokenBytesAreRefusedByBoth) {
    Bytes png = writePng({"RGBA", 8, 8, 8, 6, {}, {}, false, false});
    const Bytes cases[] = {
        {},
        Bytes(png.begin(), png.begin() + 40),  // cut inside the pixels
        Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'},
    };
    for (const Bytes& bytes : cases) {
        int w = 0, h = 0;
        Bytes rgba;
        // The size tells which input failed: 0, 40 or 13. For the empty one `data()` may be null.
        EXPECT_FALSE(engine::stb::decodeImage(bytes.data(), bytes.size(), w, h, rgba)) << bytes.size();
        EXPECT_FALSE(engine::sdl::decodeImage(bytes.data(), bytes.size(), w, h, rgba)) << bytes.size();
    }
}

TEST(ImageDecoders, AFrameWrittenByEitherCodecReadsBackAsItWas) {
    // Rows padded past their pixels, as a surface's pitch may be.
    const int w = 37, h = 11, pitch = w * 3 + 5;
    // The padding holds 0xEE, so a writer that ignored the pitch would shift it into the next
    // row's pixels. Here a row is 37 * 3 + 5 = 116 bytes.
    Bytes rgb(static_cast<std::size_t>(pitch) * h, 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x)
            rgb[static_cast<std::size_t>(y) * pitch + x] = static_cast<std::uint8_t>(x * 7 + y * 31);
    testing_support::TempDir dir;
    struct Writer {
        const char* name;
        bool (*write)(const std::string&, int, int, const std::uint8_t*, int);
    } writers[] = {{"stb", engine::stb::writePng}, {"sdl", engine::sdl::writePng}};
    for (const Writer& writer : writers) {
        const std::string path = dir.file(std::string(writer.name) + ".png");
        ASSERT_TRUE(writer.write(path, w, h, rgb.data(), pitch)) << writer.name;
        std::string file = testing_support::readFile(path);
        Bytes bytes(file.begin(), file.end());
        // One decoder reads both files, so the writer is what varies between the two rounds.
        Decoded back = decodeWith(engine::stb::decodeImage, bytes);
        ASSERT_TRUE(back.ok) << writer.name;
        ASSERT_EQ(back.width, w);
        ASSERT_EQ(back.height, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(back.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + c],
                              rgb[static_cast<std::size_t>(y) * pitch + x * 3 + c])
                        << writer.name << " at " << x << "," << y;
        // Nothing here creates that folder, so the writer has to report the failure through its
        // result.
        EXPECT_FALSE(writer.write(dir.file("missing/folder.png"), w, h, rgb.data(), pitch)) << writer.name;
    }
}

}  // namespace
