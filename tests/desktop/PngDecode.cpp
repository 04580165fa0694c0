/*
 * Decodes a PNG file into RGBA pixels. DecodePng walks the chunks, verifies their CRCs and joins
 * the image data, which Inflate unpacks; it then undoes the row filters and widens each pixel to
 * four channels. Inflate passes a single BitReader through the blocks, since a block may begin in
 * the middle of a byte, and builds the Huffman codes that InflateBlock decodes with. Errors leave
 * through Fail as exceptions, so no partial image is returned.
 */
#include "desktop/PngDecode.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace hc::testing {

namespace {

// Being noreturn, it may end a function such as Huffman::Decode that has no value to return.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Reads a byte vector from its lowest bit upwards. It holds a reference, so the data must outlive
// the reader; _bit stays within 0 to 7 and marks the next unread bit of _data[_pos].
class BitReader {
public:
    BitReader(const std::vector<std::uint8_t>& data, std::size_t start) : _data(data), _pos(start) {}
    // The first bit read becomes the lowest of the result. From the byte 0x05, Bits(1) gives 1 and
    // Bits(2) then gives 2. A count of 0 consumes nothing and returns 0, which the length and
    // distance codes without extra bits rely on.
    int Bits(int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (_pos >= _data.size()) Fail("deflate stream ends early");
            value |= ((_data[_pos] >> _bit) & 1) << i;
            if (++_bit == 8) {
                _bit = 0;
                ++_pos;
            }
        }
        return value;
    }
    void AlignToByte() {
        if (_bit != 0) {
            _bit = 0;
            ++_pos;
        }
    }
    // Ignores _bit, so it is valid only on a byte boundary; call AlignToByte first after reading
    // bits.
    std::uint8_t Byte() {
        if (_pos >= _data.size()) Fail("deflate stream ends early");
        return _data[_pos++];
    }

private:
    const std::vector<std::uint8_t>& _data;
    std::size_t _pos;
    int _bit = 0;
};

// Canonical Huffman code from code lengths: counts per length and the symbols in code order.
struct Huffman {
    std::array<int, 16> counts{};
    std::vector<int> symbols;

    // The index in lengths is the symbol, and length 0 marks an unused one; lengths must lie
    // within 0 to 15. For {2, 1, 0, 2} the used part of symbols becomes 1, 0, 3, with the codes 0,
    // 10 and 11.
    explicit Huffman(const std::vector<int>& lengths) {
        for (int length : lengths) ++counts[static_cast<std::size_t>(length)];
        // Unused symbols must not shift the offsets of the real codes.
        counts[0] = 0;
        std::array<int, 16> offsets{};
        for (std::size_t i = 1; i < 16; ++i) offsets[i] = offsets[i - 1] + counts[i - 1];
        symbols.resize(lengths.size());
        for (std::size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] != 0)
                symbols[static_cast<std::size_t>(offsets[static_cast<std::size_t>(lengths[s])]++)] = static_cast<int>(s);
    }

    // Extends the code bit by bit until it falls among the codes of that length. Here first is the
    // lowest code of the current length and index the place of its symbol. With the lengths {2, 1,
    // 0, 2} and the bits 1, 1, no code of length 1 matches; then code is 3, first 2 and index 1,
    // so symbols[2] gives 3.
    int Decode(BitReader& in) const {
        int code = 0, first = 0, index = 0;
        for (std::size_t length = 1; length < 16; ++length) {
            code |= in.Bits(1);
            const int count = counts[length];
            if (code - count < first) return symbols[static_cast<std::size_t>(index + (code - first))];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        Fail("bad Huffman code");
    }
};

// Indexed by length symbol minus 257: the base plus the value of the extra bits is the match
// length. Symbol 266 has base 13 and one extra bit, so it means 13 or 14.
constexpr int kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distances work the same way, indexed by the symbol itself: symbol 4 has base 5 and one extra
// bit, giving 5 or 6.
constexpr int kDistanceBase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Appends literals and copies earlier output until the end symbol 256. Since out holds the data of
// all blocks so far, a distance may reach back into an earlier block.
void InflateBlock(BitReader& in, std::vector<std::uint8_t>& out, const Huffman& lengths, const Huffman& distances) {
    for (;;) {
        int symbol = lengths.Decode(in);
        if (symbol < 256) {
            out.push_back(static_cast<std::uint8_t>(symbol));
        } else if (symbol == 256) {
            return;
        } else {
            symbol -= 257;
            // The fixed code also contains symbols 286 and 287, which have no entry in the length
            // tables.
            if (symbol >= 29) Fail("bad length symbol");
            const int length = kLengthBase[symbol] + in.Bits(kLengthExtra[symbol]);
            const int d = distances.Decode(in);
            if (d >= 30) Fail("bad distance symbol");
            const auto distance = static_cast<std::size_t>(kDistanceBase[d] + in.Bits(kDistanceExtra[d]));
            if (distance > out.size()) Fail("distance before the start of the data");
            // Copying byte by byte matters when the length exceeds the distance: distance 1 and
            // length 5 repeat the last byte five times, reading bytes this loop has just written.
            for (int i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
        }
    }
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // Bits are handled lowest first, hence the right shift and the bit-reversed
            // polynomial.
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Widening before the shift keeps a first byte of 0x80 or more from overflowing a signed int. The
// bytes 00 00 02 1C give 540.
std::uint32_t BigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// Picks whichever of left, above and upper-left is nearest to a + b - c. For 10, 20 and 12 the
// estimate is 18, so 20 wins. Ties must go to a, then b, exactly as in the encoder, or the pixels
// come out wrong.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The data of a zlib stream.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& zlib) {
    // The low four bits name deflate as the method, and the two bytes read as one big-endian
    // number must divide by 31: 0x789C is 30876, or 31 times 996.
    if (zlib.size() < 2 || (zlib[0] & 0x0F) != 8 || ((zlib[0] << 8) | zlib[1]) % 31 != 0) Fail("not a zlib stream");
    BitReader in(zlib, 2);
    std::vector<std::uint8_t> out;
    bool last = false;
    while (!last) {
        last = in.Bits(1) == 1;
        const int type = in.Bits(2);
        if (type == 0) {
            in.AlignToByte();
            const int length = in.Byte() | (in.Byte() << 8);
            const int inverse = in.Byte() | (in.Byte() << 8);
            if ((length ^ 0xFFFF) != inverse) Fail("stored block length check failed");
            for (int i = 0; i < length; ++i) out.push_back(in.Byte());
        } else if (type == 1) {
            std::vector<int> lengths(288);
            // These lengths are fixed by the deflate format and not sent in the stream, so the two
            // codes below are built once and reused.
            for (std::size_t i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
            static const Huffman fixedLengths(lengths);
            static const Huffman fixedDistances(std::vector<int>(30, 5));
            InflateBlock(in, out, fixedLengths, fixedDistances);
        } else if (type == 2) {
            // Each count is stored less its minimum, so literalCount is at least 257 and always
            // has room for the end symbol 256.
            const int literalCount = in.Bits(5) + 257, distanceCount = in.Bits(5) + 1, codeCount = in.Bits(4) + 4;
            static const int kOrder[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            // Lengths that are not sent stay 0, so their symbols are unused. The order in kOrder
            // is part of the format.
            std::vector<int> codeLengths(19);
            for (int i = 0; i < codeCount; ++i) codeLengths[static_cast<std::size_t>(kOrder[i])] = in.Bits(3);
            const Huffman codes(codeLengths);
            std::vector<int> lengths;
            // Literal and distance lengths are read as one sequence because a repeat may cross
            // from the first group into the second.
            while (static_cast<int>(lengths.size()) < literalCount + distanceCount) {
                const int symbol = codes.Decode(in);
                if (symbol < 16) {
                    lengths.push_back(symbol);
                } else {
                    int repeat = 0, value = 0;
                    if (symbol == 16) {
                        if (lengths.empty()) Fail("length repeat without a length");
                        value = lengths.back();
                        // Symbol 16 repeats the previous length 3 to 6 times; 17 and 18 write 3 to
                        // 10 and 11 to 138 zeros.
                        repeat = 3 + in.Bits(2);
                    } else if (symbol == 17) {
                        repeat = 3 + in.Bits(3);
                    } else {
                        repeat = 11 + in.Bits(7);
                    }
                    lengths.insert(lengths.end(), static_cast<std::size_t>(repeat), value);
                }
            }
            // The last repeat can overshoot the total, which would give the distance code symbols
            // that were never declared.
            if (static_cast<int>(lengths.size()) != literalCount + distanceCount) Fail("code lengths overrun");
            const Huffman literal(std::vector<int>(lengths.begin(), lengths.begin() + literalCount));
            const Huffman distance(std::vector<int>(lengths.begin() + literalCount, lengths.end()));
            InflateBlock(in, out, literal, distance);
        } else {
            Fail("bad deflate block type");
        }
    }
    return out;
}

}  // namespace

RgbaImage DecodePng(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) Fail(path + ": cannot be opened");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
        Fail(path + ": not a PNG file");

    RgbaImage image;
    int channels = 0;
    std::vector<std::uint8_t> compressed;
    bool ended = false;
    // A chunk has 12 bytes besides its data: length, type and CRC, four each. Chunk types not
    // handled below are skipped once their CRC has passed.
    for (std::size_t pos = 8; pos + 12 <= bytes.size() && !ended;) {
        const std::uint32_t length = BigEndian(&bytes[pos]);
        if (pos + 12 + length > bytes.size()) Fail(path + ": chunk runs past the end");
        const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                               bytes.begin() + static_cast<std::ptrdiff_t>(pos + 8));
        const std::uint8_t* data = &bytes[pos + 8];
        // The CRC covers the type and the data but not the length field, hence the start at pos +
        // 4.
        if (Crc32(&bytes[pos + 4], length + 4) != BigEndian(data + length)) Fail(path + ": bad CRC in chunk " + type);
        if (type == "IHDR") {
            image.width = static_cast<int>(BigEndian(data));
            image.height = static_cast<int>(BigEndian(data + 4));
            const int depth = data[8], colour = data[9], interlace = data[12];
            // Palette and grey-with-alpha images also end up with 0 channels and are refused.
            channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 6 ? 4 : 0;
            if (depth != 8 || channels == 0 || interlace != 0)
                Fail(path + ": only 8-bit grey, RGB or RGBA without interlacing");
        } else if (type == "IDAT") {
            // The chunks cut one zlib stream at arbitrary points, so it is joined before
            // inflating.
            compressed.insert(compressed.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        pos += 12 + length;
    }
    // Without an IHDR the sizes are still 0, and a size too big for int turns negative in the
    // cast; both are refused here.
    if (!ended || image.width <= 0 || image.height <= 0) Fail(path + ": incomplete PNG");

    const std::vector<std::uint8_t> raw = Inflate(compressed);
    const auto stride = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(channels);
    // Each row carries one filter byte ahead of its pixels: 540 by 960 in RGBA needs 2161 * 960 =
    // 2074560 bytes. The row pointers below rely on this exact size.
    if (raw.size() != (stride + 1) * static_cast<std::size_t>(image.height))
        Fail(path + ": image data has the wrong size");
    // The filters treat the row above the first as zeros.
    std::vector<std::uint8_t> previous(stride, 0), row(stride);
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* line = &raw[static_cast<std::size_t>(y) * (stride + 1)];
        const int filter = line[0];
        for (std::size_t i = 0; i < stride; ++i) {
            // The neighbours are already decoded bytes of the same channel: a to the left, b
            // above, c above left. Left of the first pixel they count as 0.
            const int a = i >= static_cast<std::size_t>(channels) ? row[i - static_cast<std::size_t>(channels)] : 0;
            const int b = previous[i];
            const int c = i >= static_cast<std::size_t>(channels) ? previous[i - static_cast<std::size_t>(channels)] : 0;
            int predicted = 0;
            switch (filter) {
                case 0: predicted = 0; break;
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                // The sum is taken in int, so 200 and 100 average to 150 without wrapping.
                case 3: predicted = (a + b) / 2; break;
                case 4: predicted = Paeth(a, b, c); break;
                default: Fail(path + ": bad row filter");
            }
            // The sum wraps modulo 256 as the filters require: 250 + 10 gives 4.
            row[i] = static_cast<std::uint8_t>(line[1 + i] + predicted);
        }
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                             static_cast<std::size_t>(x)) *
                                            4];
            const std::uint8_t* in = &row[static_cast<std::size_t>(x) * static_cast<std::size_t>(channels)];
            out[0] = in[0];
            // Grey fills all three colours, and an image without alpha becomes opaque.
            out[1] = channels >= 3 ? in[1] : in[0];
            out[2] = channels >= 3 ? in[2] : in[0];
            out[3] = channels == 4 ? in[3] : 255;
        }
        // The decoded row becomes the one above for the next pass, which overwrites every byte of
        // the old buffer. The swap has to follow the copy to image.rgba, which reads from row.
        std::swap(previous, row);
    }
    return image;
}

}  // namespace hc::testing
